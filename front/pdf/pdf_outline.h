// The outline's items in the order the viewer's pane shows them.
#pragma once

#include <functional>
#include <qpdf/QPDF.hh>

namespace sheafpdf {

// Told of each outline item in turn, with the index (in the order told) of
// its parent item, -1 at the top level.
using OutlineVisitor = std::function<void(QPDFObjectHandle item, int parent)>;

// Walks /First and /Next depth first with an explicit stack, each item once:
// an item met again closes a loop, and its level ends there. Returns the
// number of loops cut. A tree deeper than sheafexchange::kMaxBookmarkDepth
// throws PdfError.
int WalkOutline(QPDF& pdf, const OutlineVisitor& visit);

}  // namespace sheafpdf
