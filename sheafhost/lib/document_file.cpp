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
    throw DocumentError(path + ": " + e.what());
  }
}

void OpenDocument(ViewerModel& viewer, const DocumentDescription& description) {
  viewer.OpenDocument(description.pages);
  for (const BookmarkEntry& b : description.bookmarks) viewer.AddBookmark(b.title, b.move, b.page, b.parent);
}

void ListBookmarks(const DocumentDescription& description, std::ostream& out) {
  out << description.pages << " pages, " << description.bookmarks.size() << " bookmarks\n";
  const sheafexchange::BookmarkTree tree(description.bookmarks);
  for (size_t i = 0; i < description.bookmarks.size(); ++i) {  // entries come depth first
    const BookmarkEntry& b = description.bookmarks[i];
    out << std::left << std::setw(10) << tree.PositionOf(int(i)) << std::string(size_t(tree.DepthOf(int(i)) - 1) * 2, ' ')
        << sheafexchange::Printable(b.title);
    if (b.move == ViewMove::GoToPage) out << "  (page " << b.page + 1 << ")";
    else if (b.move == ViewMove::None) out << "  (no page)";
    else out << "  (" << sheafexchange::detail::NameOf(b.move) << ")";
    out << "\n";
  }
}

}  // namespace sheafhost
