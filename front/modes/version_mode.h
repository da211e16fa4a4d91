// --version: the program's version, the versions of the host program and
// the module it would run (read from their version blocks, without Wine),
// and those of the libraries and the Wine it runs on.
#pragma once

#include <ostream>

namespace sheafcast {

void PrintVersion(std::ostream& out);

}  // namespace sheafcast
