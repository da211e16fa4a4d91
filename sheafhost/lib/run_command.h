// "Choose Extensions > &Sheafcast and answer its dialog" as one call: the
// confirmation is answered the moment it is activated (a CBT hook on this
// thread), by a click sent to the button (BM_CLICK, which goes through the
// dialog's own procedure as a user's click does), and the call tells what
// showed, what it said and which jobs the command printed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "plugin/abi/menu_names.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/job_report.h"

namespace sheafhost {

struct CommandOptions {
  int answer = IDOK;                         // the button clicked: IDOK or IDCANCEL
  bool onlyWhenEnabled = true;               // choose it as a user would; false runs it unasked
  std::function<void(HWND dialog)> onShown;  // called when the dialog is up, before it is answered
};

struct CommandOutcome {
  bool ran = false;  // the item ran (it was there, and enabled when that was asked)
  int dialogsShown = 0;
  DialogSeen dialog;           // the first dialog: its message and the button that answered it
  std::vector<PrintJob> jobs;  // the jobs this run printed
};

CommandOutcome RunPrintCommand(Host& host, const CommandOptions& options = {});

}  // namespace sheafhost
