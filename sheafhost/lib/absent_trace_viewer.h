// For runs of many commands with nobody watching (the listing, one command
// per bookmark): when no trace viewer is open as this object is made, the
// module's look-ups of its viewer are answered "none" here while it lives,
// without asking the window system each time (under Wine every look-up is a
// round trip to the server, and they were most of what a command cost). Any
// other window the module looks for is looked up as usual.
#pragma once

#include <windows.h>

#include <memory>

#include "sheafhost/lib/import_stand_in.h"

namespace sheafhost {

class AbsentTraceViewer {
 public:
  explicit AbsentTraceViewer(HMODULE module);  // one at a time
  ~AbsentTraceViewer();
  AbsentTraceViewer(const AbsentTraceViewer&) = delete;
  AbsentTraceViewer& operator=(const AbsentTraceViewer&) = delete;

  // False when a trace viewer was open (its lines reach it as ever), or when
  // the module does not look windows up through USER32's FindWindowA.
  bool Active() const { return standIn_ && standIn_->Active(); }
  int Answered() const { return answered_; }

 private:
  static HWND WINAPI LookUp(LPCSTR windowClass, LPCSTR title);

  std::unique_ptr<ImportStandIn> standIn_;
  int answered_ = 0;
};

}  // namespace sheafhost
