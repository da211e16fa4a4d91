// sheafhost --window: the viewer window over the host, for a person to use.
// The window opens first (the module is given it as the viewer's main
// window), then the module loads; the run ends when the window is closed.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "exchange/print_setup.h"

#include "sheafhost/lib/host.h"
#include "sheafhost/window/viewer_window.h"

namespace sheafwindow {

// The options that only --window takes.
struct WindowModeOptions {
  bool window = false;
  bool deliveryAnswers = false;
  std::string pagesDir, jobsWhere, printers;
  std::string viewOnly;  // why the document may only be viewed
  std::string open;      // the file to ask the front for once the window shows (a Linux path)
};
void AddWindowModeOptions(CLI::App& app, WindowModeOptions& options);

// Answers the program's exit code; on failure *error says why in one line.
// Lines for the front (exchange/page_pictures.h, exchange/job_lines.h) go to standard output.
int RunWindowMode(sheafhost::Host& host, const std::string& module, ViewerWindowOptions options, std::string* error);

}  // namespace sheafwindow
