/*
 * Prints the bookmarks as a text table under a one-line summary of the document. All rows are
 * built before anything is written, because a column's width depends on its longest cell. The
 * heading is an ordinary first row, so it takes part in the widths and is printed by the same
 * loop.
 */
#include "front/report/listing.h"

#include <algorithm>

#include "exchange/bookmark_tree.h"
#include "exchange/page_labels.h"
#include "exchange/printable.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

using sheafexchange::ViewMove;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a move is added.
std::string LeadsTo(const sheafexchange::BookmarkEntry& b, const std::vector<std::string>& labels) {
  switch (b.move) {
    case ViewMove::GoToPage: return sheafexchange::PageWithLabel(labels, b.page);
    case ViewMove::FirstPage: return "first page";
    case ViewMove::LastPage: return "last page";
    case ViewMove::NextPage: return "next page";
    case ViewMove::PrevPage: return "previous page";
    case ViewMove::None: break;
  }
  return "nowhere";
}

std::string Pages(const sheafexchange::AloneRange& r, const std::vector<std::string>& labels) {
  if (r.first < 0) return "nothing";
  return sheafexchange::PagesWithLabels(labels, r.first, r.last);
}

// The comparison comes first because the sizes are unsigned: a text longer than width would
// otherwise ask for a huge number of spaces.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

void PrintListing(std::ostream& out, const std::string& name, const sheafexchange::DocumentDescription& document,
                  const std::vector<sheafexchange::AloneRange>& alone, const std::vector<int>& shown,
                  bool printingAllowed) {
  // Checked before any output, so a mismatch leaves no half-printed table, and alone can be
  // indexed by bookmark below.
  if (alone.size() != document.bookmarks.size())
    throw Failure("the host reported " + std::to_string(alone.size()) + " bookmarks printed alone, not " +
                  std::to_string(document.bookmarks.size()));
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  struct Row {
    std::string position, leadsTo, prints, title;
  };
  std::vector<Row> rows = {{"position", "leads to", "printed alone", "title"}};
  for (const int i : shown) {
    // Depth counts from 1, so the top level has no indent and depth 3 gets four spaces.
    const std::string indent(2 * size_t(tree.DepthOf(i) - 1), ' ');
    rows.push_back({tree.PositionOf(i),
                    sheafexchange::Printable(LeadsTo(document.bookmarks[size_t(i)], document.labels)),
                    sheafexchange::Printable(Pages(alone[size_t(i)], document.labels)),
                    indent + sheafexchange::Printable(document.bookmarks[size_t(i)].title)});
  }
  // The title is the last column and needs no width.
  size_t w1 = 0, w2 = 0, w3 = 0;
  for (const Row& r : rows) {
    w1 = std::max(w1, r.position.size());
    w2 = std::max(w2, r.leadsTo.size());
    w3 = std::max(w3, r.prints.size());
  }
  // The bookmark count is the whole document's; a filtered list adds its own, as in "12 bookmarks,
  // 3 shown".
  out << sheafexchange::Printable(name) << ": " << document.pages << (document.pages == 1 ? " page, " : " pages, ")
      << document.bookmarks.size() << (document.bookmarks.size() == 1 ? " bookmark" : " bookmarks")
      << (shown.size() == document.bookmarks.size() ? "" : ", " + std::to_string(shown.size()) + " shown")
      << (printingAllowed ? "" : "; printing is not allowed for this document") << "\n";
  for (const Row& r : rows)
    out << "  " << Padded(r.position, w1) << "  " << Padded(r.leadsTo, w2) << "  " << Padded(r.prints, w3) << "  "
        << r.title << "\n";
}

}  // namespace sheafcast
