// sheafhost's command line, and the kind of run it asks for, chosen once.
// The options the front gives are named in exchange/host_invocation.h; the
// rest are for tests and people.
#pragma once

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/host_invocation.h"
#include "sheafhost/window/window_mode.h"

namespace sheafhost {

struct HostOptions {
  std::string module;  // the plug-in module (default: Sheafcast.api beside this program)
  std::string document, jobsOut, title;
  std::string alert;  // --alert: only the alert box with this text
  std::vector<std::string> selection;
  bool list = false, yes = false, no = false, about = false, trace = false, loadingOnly = false, verbose = false,
       noJobsTable = false, alone = false;
  sheafwindow::WindowModeOptions windowMode;

  // Nobody answers the dialog: the command line does.
  bool Scripted() const { return yes || no || alone; }
};

enum class RunKind {
  List,         // --list: the document's bookmarks, and stop
  Window,       // --window: the viewer window, for a person
  LoadingOnly,  // --loading-only: load the module, report, and stop
  Alone,        // --alone: each bookmark selected alone, its pages reported
  Command,      // one print command, its dialog answered by --yes or --no, or by a person
  Alert,        // --alert: the alert box alone, for a person, and stop
};

// A command line or input the host refuses: one line, and the exit code.
struct Refusal : std::runtime_error {
  explicit Refusal(const std::string& message, int exitCode = sheafexchange::kHostExitUsage)
      : std::runtime_error(message), code(exitCode) {}
  int code;
};

void DeclareHostOptions(CLI::App& app, HostOptions& options);

// Throws Refusal for options that do not go together.
RunKind ChooseRunKind(const HostOptions& options);

}  // namespace sheafhost
