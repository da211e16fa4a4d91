// The benchmark's generated inputs that need more than a fixture gives:
// bookmarks to make jobs from.
#pragma once

#include <string>

namespace sheafbench {

// A sound 10-page PDF with two bookmarks and a 2.2 GB hole of zeros (not on
// disk) before its cross-reference table.
void WriteSparseWithBookmarks(const std::string& path);

}  // namespace sheafbench
