// One print command: the host selects the chosen bookmarks and runs the
// command, its dialog answered by --yes or --no (on a virtual display) or by
// the person (on theirs); then the command's jobs are delivered.
#pragma once

#include "front/deliver/job_delivery.h"
#include "front/modes/prepared_run.h"
#include "front/options/options.h"
#include "front/run/signal_watch.h"

namespace sheafcast {

void RunCommand(const Options& o, PreparedRun& run, JobDelivery& delivery, const SignalWatch& signals);

}  // namespace sheafcast
