// Human-readable accounts of what the module did in the host.
#pragma once

#include <ostream>

#include "sheafhost/lib/host.h"

namespace sheafhost {

// The tables the module asked for, what it was given, and what the handshake registered.
void ReportLoading(const Host& host, std::ostream& out);
// The host's menus with their items.
void ReportMenus(const Host& host, std::ostream& out);
// The print jobs, pages numbered from 1 as people read them.
void ReportJobs(const Host& host, std::ostream& out);

}  // namespace sheafhost
