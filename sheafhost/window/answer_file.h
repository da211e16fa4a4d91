// A file the front answers the window in (Print Setup's, an opened
// document's, the recent files): put in place whole by a rename, so it is
// either all there or not there at all.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace sheafwindow {

// Its whole text; "" while it is not there.
inline std::string ReadAnswerFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sheafwindow
