// The parts of a path, read from its text alone (nothing asked of the file
// system), as every part of the front names them.
#pragma once

#include <string>

namespace sheafcast {

// "out/" and "out//" are "out"; "/" stays "/".
inline std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The last part: "a/b.pdf" -> "b.pdf"; a path without a slash is its own name.
inline std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder it is in: "a/b.pdf" -> "a", "/b.pdf" -> "/", "b.pdf" -> ".".
inline std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace sheafcast
