// `sheafcast FILE.pdf` on a display, with no selection and no answer: the
// project's host opens its viewer window for the person, who selects
// bookmarks and prints from its menus as often as they like. The front
// serves the window while it is open: pictures of pages as it asks for them,
// and each print command's jobs written (or submitted) as soon as the
// command returns, its table on standard output at once (line by line, also
// into a file), the jobs numbered on across commands as their files are. A
// command the person cancelled delivers nothing and says so. Closing the
// window ends the session.
#pragma once

#include "front/deliver/job_delivery.h"
#include "front/modes/prepared_run.h"
#include "front/options/options.h"
#include "front/run/signal_watch.h"
#include "front/window/window_documents.h"

namespace sheafcast {

// A command whose jobs cannot be delivered (a file already there, say) is
// said in one line and the window stays; answers whether every command's
// jobs were delivered.
// `documents` reads each file the window asks for, and moves the run to it.
bool RunWindow(const Options& o, PreparedRun& run, JobDelivery& delivery, WindowDocuments& documents,
               const SignalWatch& signals);

// A refusal before the window showed, for a person who may have started it
// from a file manager and sees no standard error: the window's alert box
// with the message (the host's --alert), until they close it. Whatever
// goes wrong showing it is left unsaid: the message is on standard error too.
void ShowRefusalInAlert(const std::string& message, const SignalWatch& signals);

}  // namespace sheafcast
