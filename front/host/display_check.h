// Whether the X display the user named answers, before a dialog or the
// window is to show on it: a display with no server there would leave the
// host with nothing to show its dialog on.
#pragma once

#include <string>

namespace sheafcast {

// True when a connection to the X server of `display` (":0", "unix:1.0",
// "host:2") is taken within a second. Only the server's socket is tried:
// what it then allows is the host's to find.
bool DisplayAnswers(const std::string& display);

}  // namespace sheafcast
