// The benchmark's generated inputs that need more than a fixture gives:
// bookmarks to make jobs from.
#pragma once

#include <string>

namespace sheafbench {

// The generator's shared-resources file (200 pages, each drawing its own
// 31 KB image, all images in one /Resources dictionary the pages share)
// with 20 top-level bookmarks, one every 10 pages.
void WriteSharedResourceParts(const std::string& path);

// A sound 10-page PDF with two bookmarks and a 2.2 GB hole of zeros (not on
// disk) before its cross-reference table.
void WriteSparseWithBookmarks(const std::string& path);

}  // namespace sheafbench
