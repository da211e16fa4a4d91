// "Choose Extensions > &Sheafcast and answer its dialog" as one call: the
// confirmation is answered the moment it is activated (a CBT hook on this
// thread), by a click on the button as a user would, and the call tells what
// showed, what it said and which jobs the command printed.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "sheafhost/lib/host.h"

namespace sheafkit {

struct CommandOptions {
  int answer = IDOK;               // the button clicked: IDOK or IDCANCEL
  bool onlyWhenEnabled = true;     // choose it as a user would; false runs it unasked
  std::function<void(HWND dialog)> onShown;  // called when the dialog is up, before it is answered
};

struct CommandOutcome {
  bool ran = false;          // the item ran (it was there, and enabled when that was asked)
  int dialogsShown = 0;
  std::string dialogText;    // the first dialog's message, "" when none showed
  std::vector<sheafhost::PrintJob> jobs;  // the jobs this run printed
};

CommandOutcome RunPrintCommand(sheafhost::Host& host, const CommandOptions& options = {});

// The menu item's name, as the module registers it.
constexpr char kPrintItem[] = "ADBE:Sheafcast";

// The text of a dialog's message control.
std::string DialogMessage(HWND dialog);

}  // namespace sheafkit
