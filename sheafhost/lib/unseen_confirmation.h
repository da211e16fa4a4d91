// For runs that want what a command prints, not its dialog (the listing, one
// command per bookmark): while this object lives, the module's confirmation
// is answered OK the moment the module asks for it, before any window of it
// is made, so no window is created, shown or painted. Any other dialog the
// module asks for is made as usual.
#pragma once

#include <windows.h>

#include "sheafhost/lib/import_stand_in.h"

namespace sheafhost {

class UnseenConfirmation {
 public:
  explicit UnseenConfirmation(HMODULE module);  // one at a time
  ~UnseenConfirmation();
  UnseenConfirmation(const UnseenConfirmation&) = delete;
  UnseenConfirmation& operator=(const UnseenConfirmation&) = delete;

  // False when the module does not ask for its dialog through USER32's
  // DialogBoxParamA: then nothing is answered here.
  bool Active() const { return standIn_.Active(); }
  int Answered() const { return answered_; }

 private:
  static INT_PTR WINAPI Answer(HINSTANCE instance, LPCSTR dialog, HWND owner, DLGPROC procedure, LPARAM param);

  ImportStandIn standIn_;
  int answered_ = 0;
};

}  // namespace sheafhost
