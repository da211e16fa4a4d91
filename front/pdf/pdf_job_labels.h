// A job's page labels: the document's, cut to the job's pages.
#pragma once

#include <cstdint>
#include <qpdf/QPDF.hh>

#include "pdf_page_labels.h"

namespace sheafpdf {

// Gives `out` a /PageLabels tree under which its pages keep the labels the
// document's pages first..last have ("iv" stays "iv", page 39 stays 39): a
// range cut by the job restarts at its page's number. Takes only the
// table's entries for those pages; nothing without labels.
void CopyPageLabels(const PageLabelTable& labels, QPDF& out, std::int32_t first, std::int32_t last);

}  // namespace sheafpdf
