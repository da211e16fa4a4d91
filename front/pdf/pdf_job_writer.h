// Writing each job's PDF from the document read once.
#pragma once

#include <memory>
#include <qpdf/QPDF.hh>
#include <string>
#include <vector>

#include "pdf_destinations.h"
#include "pdf_document.h"
#include "pdf_page_labels.h"

namespace sheafpdf {

// What every job of the document is written from, read once before the
// first (the outline with each bookmark's page, the information, layers,
// which pages share resources): `password` opened the document, `labels`
// are its pages' labels; `destinations` reads its names here, before the
// writers are forked, and the writers share it.
struct JobSource;
struct JobSourceGone {
  void operator()(JobSource* source) const;
};
using PreparedJobSource = std::unique_ptr<JobSource, JobSourceGone>;
PreparedJobSource PrepareJobSource(QPDF& pdf, const PageLabelTable& labels, DestinationResolver& destinations,
                                   const std::string& password);

// Writes the jobs in worker processes forked from this one, or here when
// one writer is all there is to be (see PdfDocument::WriteRanges). Throws PdfError naming the first job that
// failed; false when stopped.
bool WriteJobs(JobSource& source, const JobContent& content, const std::vector<PageRange>& ranges,
               const std::vector<std::string>& paths, int workers, const JobWritten& written, const StopCheck& stopped);

}  // namespace sheafpdf
