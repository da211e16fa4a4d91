/*
 * Opens a PDF and answers from what Impl keeps about it. Page count, permission and damage are
 * settled in the constructor; labels, destinations and the job source are made when first needed
 * and then reused. WriteRanges checks its arguments, calls PrepareWriting and hands the work to
 * WriteJobs.
 */
#include "pdf_document.h"

#include "pdf_document_impl.h"
#include "pdf_job_writer.h"
#include "pdf_open.h"
#include "pdf_page_labels.h"

namespace sheafpdf {

PdfDocument::PdfDocument(const std::string& path, const WarningSink& warn, const std::string& password)
    : impl_(std::make_unique<Impl>()) {
  impl_->file = OpenFile(impl_->pdf, path, password);
  impl_->password = password;
  impl_->pageCount = std::int32_t(impl_->pdf.getAllPages().size());
  impl_->printingAllowed = impl_->pdf.allowPrintLowRes();
  size_t problems = 0;
  // Taken after the page tree has been read, so its problems are counted too.
  const std::string first = TakeLibraryWarnings(impl_->pdf, &problems);
  if (problems > 0) {
    impl_->warnedDamage = true;
    if (warn)
      warn("damaged file, read after repairing it (" + first + "; " + std::to_string(problems) + " problem" +
           (problems == 1 ? "" : "s") + " in all)");
  }
}

PdfDocument::~PdfDocument() = default;

std::int32_t PdfDocument::PageCount() const { return impl_->pageCount; }

bool PdfDocument::PrintingAllowed() const { return impl_->printingAllowed; }

std::vector<sheafexchange::BookmarkEntry> PdfDocument::ReadBookmarks(const WarningSink& warn) {
  // The damage flag goes along so that a file already reported is not reported again.
  return ReadOutline(impl_->pdf, impl_->Destinations(), impl_->warnedDamage, warn);
}

std::vector<std::string> PdfDocument::ReadPageLabels(const WarningSink& warn) {
  // Whoever reads the labels first fixes them: after PrepareWriting, which passes no sink, this
  // call gives no warning.
  if (!impl_->labels) impl_->labels = ReadPageLabelTable(impl_->pdf, impl_->pageCount, warn, impl_->file);
  return LabelsOfPages(*impl_->labels, impl_->pageCount);
}

// Not part of the prepared source, so it may still change between two WriteRanges calls.
void PdfDocument::SetJobContent(const JobContent& content) { impl_->content = content; }

void PdfDocument::PrepareWriting() {
  try {
    if (impl_->jobSource) return;
    // Labels the front could not read are not written either: the job
    // table, the file and the printer's job show the same numbers.
    if (!impl_->labels) impl_->labels = ReadPageLabelTable(impl_->pdf, impl_->pageCount, nullptr, impl_->file);
    // If this throws, jobSource stays unset and a later call tries again.
    impl_->jobSource = PrepareJobSource(impl_->pdf, *impl_->labels, impl_->Destinations(), impl_->password);
  } catch (const PdfError&) {
    // Passed on unchanged, as the handler below would wrap its message and lose a derived type.
    throw;
  } catch (const std::exception& e) {
    throw PdfError(std::string("cannot prepare the jobs' writing: ") + e.what());
  }
}

bool PdfDocument::WriteRanges(const std::vector<PageRange>& ranges, const std::vector<std::string>& paths, int workers,
                              const JobWritten& written, const StopCheck& stopped) {
  if (ranges.size() != paths.size()) throw PdfError("one output file is needed per page range");
  // Every range is checked before any file is written. Ranges count from 0 and the message from 1:
  // 4 to 9 in a document of 8 pages is reported as pages 5-10.
  for (size_t i = 0; i < ranges.size(); ++i)
    if (ranges[i].first < 0 || ranges[i].first > ranges[i].last || ranges[i].last >= impl_->pageCount)
      throw PdfError("job " + std::to_string(i + 1) + ": pages " + std::to_string(ranges[i].first + 1) + "-" +
                     std::to_string(ranges[i].last + 1) + " are not in the document's " +
                     std::to_string(impl_->pageCount) + " pages");
  if (ranges.empty()) return true;
  PrepareWriting();
  return WriteJobs(*impl_->jobSource, impl_->content, ranges, paths, workers, written, stopped);
}

}  // namespace sheafpdf
