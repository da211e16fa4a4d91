#include "front/modes/run_mode.h"

#include "front/host/display_check.h"
#include "front/host/host_command.h"
#include "front/run/failure.h"

namespace sheafcast {

RunMode ChooseMode(const Options& o, const char* display) {
  if (o.list) return RunMode::List;
  if (o.Answered()) return RunMode::Command;
  if (display == nullptr || *display == '\0')
    throw Failure("no display to show the dialog on: answer it with --yes or --no", kExitUsage);
  if (!HostIsStandIn() && !DisplayAnswers(display)) throw Failure(std::string("cannot open display ") + display);
  // Nothing chosen and nothing asked for beyond the run: the person chooses in the window.
  const bool window = o.selection.empty() && !o.dryRun && !o.json;
  return window ? RunMode::Window : RunMode::Command;
}

}  // namespace sheafcast
