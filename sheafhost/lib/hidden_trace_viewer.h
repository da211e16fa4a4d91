// The module's look-ups of its trace viewer answered "none" while this
// object lives, without asking the window system: its lines then go nowhere.
// For runs nobody watches: the listing's many commands (under Wine each
// look-up is a round trip to the server, and they were most of what a command
// cost), hidden only when no viewer is open, so a viewer that is open still
// gets every line; and the window's previews, always hidden, so the trace
// pane shows only what the person ran. Any other window the module looks for
// is looked up as usual.
#pragma once

#include <windows.h>

#include <memory>

#include "sheafhost/lib/import_stand_in.h"

namespace sheafhost {

class HiddenTraceViewer {
 public:
  enum class When { NoneIsOpen, Always };
  HiddenTraceViewer(HMODULE module, When when);  // one at a time
  ~HiddenTraceViewer();
  HiddenTraceViewer(const HiddenTraceViewer&) = delete;
  HiddenTraceViewer& operator=(const HiddenTraceViewer&) = delete;

  // False when nothing is hidden: a viewer was open (When::NoneIsOpen), or
  // the module does not look windows up through USER32's FindWindowA.
  bool Active() const { return standIn_ && standIn_->Active(); }
  int Answered() const { return answered_; }

 private:
  static HWND WINAPI LookUp(LPCSTR windowClass, LPCSTR title);

  std::unique_ptr<ImportStandIn> standIn_;
  int answered_ = 0;
};

}  // namespace sheafhost
