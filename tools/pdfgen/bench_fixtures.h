// Fixtures of the benchmark's cases, registered with the others.
#pragma once

#include <string>

namespace sheafpdfgen {

// 200 pages, each showing its own 31 KB image, all 200 images in one
// /Resources dictionary the pages share; 20 top-level bookmarks, one every
// 10 pages. A job that carries the whole dictionary is 20 times too big.
void WriteSharedResources(const std::string& path);

}  // namespace sheafpdfgen
