// Writing each job's PDF from the file read once.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "pdf_document.h"

namespace sheafpdf {

// Each worker opens its own copy of `bytes` (the library's objects are not
// shared across threads) and writes the jobs it takes, in any order.
// Throws PdfError naming the first job that failed. `written` (when set) is
// told of each job once its file is written, on the thread that wrote it.
void WriteJobs(const std::string& bytes, const std::string& description, const std::vector<PageRange>& ranges,
               const std::vector<std::string>& paths, int threads, const JobWritten& written = JobWritten(),
               const std::atomic<bool>* stop = nullptr);

}  // namespace sheafpdf
