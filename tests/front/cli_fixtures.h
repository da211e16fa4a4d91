// PDF files for the front's tests, made by the project's generator.
#pragma once

#include <string>
#include <vector>

namespace clitest {

// Writes the generator's fixture `name` to path; returns path.
std::string WriteFixture(const std::string& name, const std::string& path);

// A bookmark going to `page` (from 1) under the bookmark `parent` (an index
// into the same list, -1 at the top); titles in UTF-8, written as PDF text
// strings (UTF-16 beyond ASCII).
struct Mark {
  int parent;
  std::string title;
  int page;
};
// `pages` pages saying "Page N", with these bookmarks; returns path.
std::string WriteTree(const std::string& path, int pages, const std::vector<Mark>& marks);

extern const char kSample[];  // samples/sample.pdf: 20 pages, 11 bookmarks

}  // namespace clitest
