// A document as the host opens it: its page count and its bookmark tree,
// read from a small JSON description:
//   {"pages": 20, "bookmarks": [{"title": "A", "page": 0, "children": [...]}, ...],
//    "select": ["A/A2", "2.3"], "title": "report.pdf"}
// "page" is zero-based; null (or absent) for a bookmark whose action leads to
// no page of the document, which leaves the view where it is. "select" and
// "title" are optional: the selection, as --select takes it, and the name the
// document is shown by. Text is UTF-8 throughout
// (the command line reaches a program under Wine in the ANSI code page, so
// titles that are not ASCII are best selected through the file).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sheafhost/lib/host.h"

namespace sheafhost {

struct DocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DocumentFile {
  std::vector<std::string> select;
  std::string title;
};

// Opens the described document in `host` as the active one, and answers what
// else the file says. Throws DocumentError.
DocumentFile OpenDocumentFile(Host& host, const std::string& path);

// Bookmark index for a selection given as a title path ("Part II/Chapter 3")
// or a position ("2.3", numbered from 1). Throws DocumentError.
int FindBookmark(const Host& host, const std::string& selector);

// Position ("2.3") of a bookmark.
std::string PositionOf(const Host& host, int index);

// The tree, one bookmark a line: position, title, first page numbered from 1.
void ListBookmarks(const Host& host, std::ostream& out);

}  // namespace sheafhost
