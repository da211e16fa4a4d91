#include "front/modes/run_mode.h"

#include "front/failure.h"

namespace sheafcast {

RunMode ChooseMode(const Options& o, bool hasDisplay) {
  if (o.list) return RunMode::List;
  if (o.Answered()) return RunMode::Command;
  if (!hasDisplay) throw Failure("no display to show the dialog on: answer it with --yes or --no", kExitUsage);
  // Nothing chosen and nothing asked for beyond the run: the person chooses in the window.
  const bool window = o.selection.empty() && !o.dryRun && !o.json;
  return window ? RunMode::Window : RunMode::Command;
}

}  // namespace sheafcast
