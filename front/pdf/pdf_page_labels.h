// The pages' labels, as the document numbers its pages in print ("iv",
// "A-3"): read from the catalog's /PageLabels number tree into a compact
// table, one entry per range of pages numbered alike.
#pragma once

#include <cstdint>
#include <memory>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <string>
#include <vector>

#include "pdf_document.h"

namespace sheafpdf {

// Pages from `firstPage` on, up to the next range, numbered alike.
struct LabelRange {
  std::int32_t firstPage = 0;  // from 0
  char style = '\0';           // 'D', 'R', 'r', 'A', 'a'; '\0': the prefix alone
  std::int32_t start = 1;      // the number of its first page
  std::string prefix;          // UTF-8
};

struct PageLabelTable {
  bool present = false;            // the document labels its pages (those before the first range by number)
  std::vector<LabelRange> ranges;  // in page order, each starting on one of the document's pages
};

// The document's label table; none when it has no labels. A tree the
// library cannot read, or one holding entries that are not labels (an
// unknown style, a start below 1, a label too long to show), gives none and
// one warning line. The tree is read token by token from `file` (what the
// library reads `pdf` from), never as objects, where it is plain; the
// library's way otherwise (and without a file).
PageLabelTable ReadPageLabelTable(QPDF& pdf, std::int32_t pageCount, const WarningSink& warn,
                                  const std::shared_ptr<InputSource>& file = nullptr);

// One label per page, in page order; empty without labels.
std::vector<std::string> LabelsOfPages(const PageLabelTable& table, std::int32_t pageCount);

// The number `n` (from 1) in a label style: 'D' decimal, 'R' and 'r'
// roman, 'A' and 'a' letters (A..Z, AA..ZZ, ...); '\0' none (prefix only).
std::string LabelNumber(char style, long long n);

}  // namespace sheafpdf
