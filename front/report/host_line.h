// A line of the host's (Loaded, Document, Selected, Dialog, a trace line) as
// the front shows it on standard error: made printable, and cut to a
// readable length, so that a selection of hundreds of bookmarks is one line
// a person can read, not thousands of characters.
#pragma once

#include <cstddef>
#include <string>

namespace sheafcast {

// The most characters (code points) of a line that are shown.
constexpr size_t kHostLineShown = 200;

// The line printable; beyond kHostLineShown characters cut, with
// " ... (N more characters)" after it.
std::string ShownHostLine(const std::string& line);

}  // namespace sheafcast
