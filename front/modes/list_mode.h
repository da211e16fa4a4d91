// --list: each bookmark selected alone in the host (answered OK, nothing
// written), then the listing as text or as JSON on standard output.
#pragma once

#include "front/modes/prepared_run.h"
#include "front/options/options.h"
#include "front/run/signal_watch.h"

namespace sheafcast {

void RunList(const Options& o, PreparedRun& run, const SignalWatch& signals);

}  // namespace sheafcast
