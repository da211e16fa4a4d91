// The viewer window's figures: a command chosen in the real window (typed
// into with XTest on a virtual display) beside the same jobs without the
// window, the largest size of the page-picture folder meanwhile, and the time
// from going to a bookmark to its page's picture.
#pragma once

#include "cases.h"

namespace sheafbench {

// Runs the figures on a virtual display of their own (with_wine.sh
// --headless starts this program again with kViewerWindowArg).
void ViewerWindow(const Tools& tools, const std::string& self);

constexpr char kViewerWindowArg[] = "--viewer-window";
// The part that runs on the virtual display; prints its lines.
void ViewerWindowOnDisplay(const Tools& tools);

}  // namespace sheafbench
