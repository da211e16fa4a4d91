// The version a Windows program or module states in its version block
// (VS_FIXEDFILEINFO's file version), read from the file on Linux, without
// Wine: the front's --version names the host and the module it would run.
#pragma once

#include <string>

namespace sheafcast {

// "1.0.0.2"; empty when the file cannot be read or holds no version block.
std::string PeFileVersion(const std::string& path);

}  // namespace sheafcast
