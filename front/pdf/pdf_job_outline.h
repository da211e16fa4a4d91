// A job's own outline: the document's bookmarks that lead into the job, as
// the document nests and orders them, each leading to the job's own page.
#pragma once

#include <cstdint>
#include <qpdf/QPDF.hh>
#include <vector>

#include "pdf_destinations.h"

namespace sheafpdf {

class JobOutline {
 public:
  // Reads the document's outline items once, in the order of its bookmark
  // list (PdfDocument::ReadBookmarks), and where each leads. A tree that
  // cannot be read gives no outline.
  JobOutline(QPDF& source, DestinationResolver& destinations);

  // Gives `out` an outline of the job whose pages `copies` are copied from
  // the document's pages from `first` on: the bookmark `own` the job was
  // made from (an index in the bookmark list, -1 for none) with its
  // descendants, and every other bookmark whose page lies in the job, each
  // under its nearest kept ancestor. A bookmark leading outside the job is
  // left out. Titles, open or closed state, colour and style are kept.
  void Write(QPDF& out, DestinationResolver& destinations, const std::vector<QPDFObjectHandle>& copies,
             std::int32_t first, int own);

  // The title (a PDF text string) of bookmark `own`; null when there is none.
  QPDFObjectHandle TitleOf(int own);

 private:
  struct Item {
    QPDFObjectHandle item;
    QPDFObjectHandle action;  // its /A, made indirect
    int parent;
    std::int32_t page;  // -1 when it leads to no page
    bool open;
  };
  // The items kept for pages first..last and bookmark `own`, in list order.
  std::vector<size_t> KeptItems(std::int32_t first, std::int32_t last, int own) const;

  std::vector<Item> items_;
  std::vector<size_t> subtreeEnd_;  // an item's descendants end before this index
  std::vector<size_t> byPage_;      // the items leading to a page, by page
};

}  // namespace sheafpdf
