// "-" for the PDF: standard input copied whole into a file of the run's
// temporary folder (libqpdf reads a file at random, not a stream), so that
// it goes with the folder on every way out.
#pragma once

#include <string>

#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"

namespace sheafcast {

// Copies standard input to `path` (mode 0600) until its end, a piece at a
// time. A signal or the run's deadline stops the wait at once; throws
// Failure when standard input is a terminal, cannot be read, or the copy
// cannot be written.
void CopyStandardInput(const std::string& path, const SignalWatch& signals, const RunDeadline& deadline);

}  // namespace sheafcast
