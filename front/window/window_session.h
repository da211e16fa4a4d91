// `sheafcast FILE.pdf` on a display, with no selection and no answer: the
// project's host opens its viewer window for the person, who selects
// bookmarks and prints from its menus as often as they like. The front
// serves the window while it is open: pictures of pages as it asks for them,
// and each print command's jobs written (or submitted) as soon as the
// command returns. Closing the window ends the session.
#pragma once

#include <string>
#include <vector>

#include "front/host/host_run.h"
#include "front/deliver/job_delivery.h"
#include "front/options.h"
#include "front/host/signal_watch.h"
#include "front/temp_folder.h"

namespace sheafcast {

// Whether these options ask for the window.
bool WantsWindow(const Options& o);

// hostArgs: the document and job report options every run gives the host.
// A command whose jobs cannot be delivered (a file already there, say) is
// said in one line and the window stays; answers whether every command's
// jobs were delivered.
bool RunWindowSession(const Options& o, const std::vector<std::string>& hostArgs, JobDelivery& delivery,
                      const TempFolder& temp, const SignalWatch& signals);

}  // namespace sheafcast
