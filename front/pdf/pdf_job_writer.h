// Writing each job's PDF from the document read once.
#pragma once

#include <qpdf/QPDF.hh>
#include <string>
#include <vector>

#include "pdf_destinations.h"
#include "pdf_document.h"
#include "pdf_page_labels.h"

namespace sheafpdf {

// Writes the jobs in worker processes forked from this one (see
// PdfDocument::WriteRanges); `password` opened the document, `labels` are
// its pages' labels; `destinations` reads its names before the writers are
// forked, and the writers share it. Throws
// PdfError naming the first job that failed; false when stopped.
bool WriteJobs(QPDF& pdf, const PageLabelTable& labels, DestinationResolver& destinations, const JobContent& content, const std::string& password, const std::vector<PageRange>& ranges,
               const std::vector<std::string>& paths, int workers, const JobWritten& written,
               const StopCheck& stopped);

}  // namespace sheafpdf
