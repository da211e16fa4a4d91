/*
 * Turns a description file into a DocumentDescription, replays that into the viewer model, and
 * prints its bookmark tree as numbered, indented lines. Both consumers walk the entries in file
 * order and rely on a parent coming before its children.
 */
#include "sheafhost/lib/document_file.h"

#include <fstream>
#include <iomanip>

#include "exchange/printable.h"

namespace sheafhost {

using sheafexchange::BookmarkEntry;
using sheafexchange::DocumentDescription;

DocumentDescription ReadDocumentFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentError("cannot open " + path);
  try {
    return sheafexchange::ParseDocumentDescription(in);
  } catch (const sheafexchange::ExchangeError& e) {
    // Parser errors leave as DocumentError with the path in front, so a caller catches one type
    // for both open and parse failures.
    throw DocumentError(path + ": " + e.what());
  }
}

void OpenDocument(ViewerModel& viewer, const DocumentDescription& description) {
  viewer.OpenDocument(description.pages);
  for (const BookmarkEntry& b : description.bookmarks)
    viewer.SetOpen(viewer.AddBookmark(b.title, b.move, b.page, b.parent), b.open);
}

void ListBookmarks(const DocumentDescription& description, std::ostream& out) {
  out << description.pages << " pages, " << description.bookmarks.size() << " bookmarks\n";
  // Entries come depth first: the path of open entries holds each one's
  // parent, so a position is its parent's and one more number.
  struct Open {
    int index;
    std::string position;
    int children;
  };
  // Entries with parents none, 0, 0, none get positions 1, 1.1, 1.2 and 2: the third pops entry 1
  // and finds entry 0 with one child counted, the fourth empties the path.
  std::vector<Open> path;
  int topLevel = 0;
  for (size_t i = 0; i < description.bookmarks.size(); ++i) {
    const BookmarkEntry& b = description.bookmarks[i];
    while (!path.empty() && path.back().index != b.parent) path.pop_back();
    const std::string position =
        path.empty() ? std::to_string(++topLevel) : path.back().position + "." + std::to_string(++path.back().children);
    // The path's depth gives the indent, two spaces per ancestor, since the entry itself is pushed
    // only after its line is written.
    out << std::left << std::setw(10) << position << std::string(path.size() * 2, ' ')
        << sheafexchange::Printable(b.title);
    if (b.move == ViewMove::GoToPage) out << "  (page " << b.page + 1 << ")";
    else if (b.move == ViewMove::None) out << "  (no page)";
    else out << "  (" << sheafexchange::NameOf(b.move) << ")";
    out << "\n";
    path.push_back({int(i), position, 0});
  }
}

}  // namespace sheafhost
