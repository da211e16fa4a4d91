// The command line that starts the project's host (sheafhost.exe under Wine,
// through the project's launcher scripts/with_wine.sh).
#pragma once

#include <string>
#include <vector>

namespace sheafcast {

// headless: on a virtual display of its own (scripted runs); otherwise the
// dialog shows on the user's display. Sets SHEAFCAST_BUILD for the launcher
// (the folder above the one this program is in). Throws Failure when the
// launcher or the host program is missing.
//
// For tests, SHEAFCAST_HOST names a program run in Wine's place, with the
// host's arguments: it stands for a host that hangs or misbehaves.
std::vector<std::string> HostCommand(const std::vector<std::string>& hostArgs, bool headless);

}  // namespace sheafcast
