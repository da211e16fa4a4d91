// The page tree walked by hand before the library's page helpers, which
// recurse through it.
#pragma once

#include <qpdf/QPDF.hh>

namespace sheafpdf {

// Far deeper than any producer nests pages, and well within the stack the
// library's recursive walks need.
constexpr int kMaxPageTreeDepth = 1000;

// Walks /Pages and /Kids iteratively, each node once however they loop.
// Throws PdfError when the tree is nested deeper than kMaxPageTreeDepth.
void CheckPageTree(QPDF& pdf);

}  // namespace sheafpdf
