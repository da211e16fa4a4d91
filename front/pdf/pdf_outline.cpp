// The bookmark tree as the front describes it to the host.
#include <unordered_set>

#include "pdf_destinations.h"
#include "pdf_document_impl.h"
#include "pdf_object_key.h"
#include "pdf_open.h"
#include "pdf_outline.h"
#include "pdf_text.h"

namespace sheafpdf {

int WalkOutline(QPDF& pdf, const OutlineVisitor& visit) {
  QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
  if (!outlines.isDictionary()) return 0;
  struct Level {
    QPDFObjectHandle next;  // the next sibling to read on this level
    int parent;
    int depth;
  };
  std::vector<Level> open = {{outlines.getKey("/First"), -1, 1}};
  std::unordered_set<std::uint64_t> seen;
  if (outlines.isIndirect()) seen.insert(ObjectKey(outlines.getObjGen()));
  int loopsCut = 0;
  int visited = 0;
  while (!open.empty()) {
    Level& level = open.back();
    QPDFObjectHandle item = level.next;
    if (!item.isDictionary()) {
      open.pop_back();
      continue;
    }
    // An item met again closes a loop (a sibling chain or a child list that
    // leads back): the level ends there.
    if (item.isIndirect() && !seen.insert(ObjectKey(item.getObjGen())).second) {
      ++loopsCut;
      open.pop_back();
      continue;
    }
    if (level.depth > sheafexchange::kMaxBookmarkDepth)
      throw PdfError("bookmarks nested deeper than " + std::to_string(sheafexchange::kMaxBookmarkDepth) + " levels");
    level.next = item.getKey("/Next");
    const int parent = level.parent, depth = level.depth;  // `level` does not survive the push
    visit(item, parent);
    const int index = visited++;
    QPDFObjectHandle first = item.getKey("/First");
    if (first.isDictionary()) open.push_back({first, index, depth + 1});
  }
  return loopsCut;
}

std::vector<sheafexchange::BookmarkEntry> ReadOutline(QPDF& pdf, DestinationResolver& destinations, bool& warnedDamage,
                                                      const WarningSink& warn) {
  std::vector<sheafexchange::BookmarkEntry> entries;
  if (!pdf.getRoot().getKey("/Outlines").isDictionary()) return entries;
  const int loopsCut = WalkOutline(pdf, [&](QPDFObjectHandle item, int parent) {
    sheafexchange::BookmarkEntry entry;
    QPDFObjectHandle title = item.getKey("/Title");
    if (title.isString()) entry.title = TextStringToUtf8(title.getStringValue());
    entry.parent = parent;
    const ViewTarget target = destinations.OfOutlineItem(item);
    entry.move = target.move;
    entry.page = target.page;
    // A negative count is a closed branch; positive, or none, an open one.
    QPDFObjectHandle count = item.getKey("/Count");
    if (count.isInteger() && count.getIntValue() < 0) entry.open = false;
    entries.push_back(std::move(entry));
  });

  size_t problems = 0;
  const std::string firstProblem = TakeLibraryWarnings(pdf, &problems);
  if (warn && loopsCut > 0)
    warn("bookmark tree loops back on itself; cut " + std::to_string(loopsCut) + " loop" + (loopsCut == 1 ? "" : "s") +
         (loopsCut == 1 ? " where it closes" : " where they close"));
  if (warn && problems > 0 && !warnedDamage) {
    warnedDamage = true;
    warn("damaged objects in the bookmark tree, read after repair (first: " + firstProblem + ")");
  }
  return entries;
}

}  // namespace sheafpdf
