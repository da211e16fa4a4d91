// Where the host finds the programs and the module it runs: the module, the
// trace viewer, the host program and the tests all land in one folder.
#pragma once

#include <string>

namespace sheafhost {

// Path of a file in the folder of the running program.
std::string BesideThisProgram(const std::string& file);
// The built module, beside the running program.
inline std::string ModulePath() { return BesideThisProgram("Sheafcast.api"); }

}  // namespace sheafhost
