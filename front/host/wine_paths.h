// Paths as the host under Wine sees them: Wine's drive Z: is the Linux root.
#pragma once

#include <string>

namespace sheafcast {

inline std::string WindowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// A path the host wrote: "Z:\a\b" (any case of the drive letter) or a Linux path as it is.
inline std::string LinuxPath(const std::string& windowsPath) {
  std::string path = windowsPath;
  if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace sheafcast
