// The pages' labels, as the document numbers its pages in print ("iv",
// "A-3"): read from the catalog's /PageLabels number tree.
#pragma once

#include <qpdf/QPDF.hh>
#include <string>
#include <vector>

#include "pdf_document.h"

namespace sheafpdf {

// One label per page, in page order; empty when the document has no
// labels. A tree the library cannot read, or one holding entries that are
// not labels (an unknown style, a start below 1, a label too long to
// show), gives no labels and one warning line.
std::vector<std::string> ReadPageLabels(QPDF& pdf, std::int32_t pageCount, const WarningSink& warn);

// The number `n` (from 1) in a label style: 'D' decimal, 'R' and 'r'
// roman, 'A' and 'a' letters (A..Z, AA..ZZ, ...); '\0' none (prefix only).
std::string LabelNumber(char style, long long n);

}  // namespace sheafpdf
