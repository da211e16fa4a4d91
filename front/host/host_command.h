// The command line that starts the project's host (sheafhost.exe under Wine,
// through the project's launcher with_wine.sh, found beside it: program_parts.h).
#pragma once

#include <string>
#include <vector>

#include "exchange/host_invocation.h"
#include "front/host/process_group.h"

namespace sheafcast {

// A run nobody answers (an answer given, or the listing) needs no display:
// Wine's null display driver, on a wineserver kept warm between runs (see
// with_wine.sh --no-display); otherwise the dialog or the window shows on the
// user's display. The host is given TMPDIR=tempFolder, so that its own
// temporary files (xvfb-run's, Wine's) go with the run's, and the launcher
// SHEAFCAST_BUILD: in a build, the folder above the one this program is in
// (its Wine prefix is there); installed, empty (each user's own). Throws
// Failure when the launcher or the host program is missing.
//
// For tests, SHEAFCAST_HOST names a program run in Wine's place, with the
// host's arguments: it stands for a host that hangs or misbehaves.
ChildProgram HostCommand(const sheafexchange::HostInvocation& invocation, const std::string& tempFolder);

// Whether SHEAFCAST_HOST names a stand-in, which shows nothing on a display.
bool HostIsStandIn();

}  // namespace sheafcast
