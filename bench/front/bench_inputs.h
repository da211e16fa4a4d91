// The benchmark's generated inputs that need more than a fixture gives:
// bookmarks to make jobs from.
#pragma once

#include <string>

namespace sheafbench {

// The generator's shared-resources file (200 pages, each drawing its own
// 31 KB image, all images in one /Resources dictionary the pages share)
// with 20 top-level bookmarks, one every 10 pages.
void WriteSharedResourceParts(const std::string& path);

// A memory case: kLinkedPages pages, 10 bookmarks, kNamedDestinations
// named destinations in the /Names tree (values << /D [...] >>, as TeX
// writes them) and one link per destination (ten a page), each a GoTo by name.
constexpr int kLinkedPages = 10000;
constexpr int kNamedDestinations = 100000;
void WriteNamedLinks(const std::string& path);

// A memory case: kLabelledPages pages, one bookmark, and a /PageLabels
// number tree of kLabelEntries entries in one leaf, each a dictionary.
constexpr int kLabelledPages = 1000;
constexpr int kLabelEntries = 1000000;
void WriteManyLabels(const std::string& path);

// A sound 10-page PDF with two bookmarks and a 2.2 GB hole of zeros (not on
// disk) before its cross-reference table.
void WriteSparseWithBookmarks(const std::string& path);

}  // namespace sheafbench
