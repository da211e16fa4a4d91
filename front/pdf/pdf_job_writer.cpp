#include "pdf_job_writer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <thread>

#include "pdf_open.h"

namespace sheafpdf {
namespace {

// One worker's own copy of the document.
class SourceCopy {
 public:
  SourceCopy(const std::string& bytes, const std::string& description) {
    OpenFromMemory(pdf_, bytes, description);
    // Pages copied alone must carry what they inherit from the page tree.
    pdf_.pushInheritedAttributesToPage();
    pages_ = pdf_.getAllPages();
    QPDFObjectHandle root = pdf_.getRoot();
    if (root.getKey("/AcroForm").isDictionary()) forms_ = std::make_unique<QPDFAcroFormDocumentHelper>(pdf_);
    info_ = pdf_.getTrailer().getKey("/Info");
    // Only indirect objects can be copied into another document.
    if (info_.isDictionary() && !info_.isIndirect()) info_ = pdf_.makeIndirectObject(info_);
    metadata_ = root.getKey("/Metadata");
  }

  void WriteJob(const PageRange& range, const std::string& path) {
    QPDF out;
    out.setSuppressWarnings(true);
    out.emptyPDF();
    std::unique_ptr<QPDFAcroFormDocumentHelper> outForms;
    if (forms_) outForms = std::make_unique<QPDFAcroFormDocumentHelper>(out);
    for (std::int32_t p = range.first; p <= range.last; ++p) {
      // addPage copies the page and what it refers to, but no other page: a
      // link to a page outside the job is left pointing nowhere.
      out.addPage(pages_[size_t(p)], false);
      // Form fields are reached from the catalog, not the page: bring the
      // fields of this page's widgets along so forms still print.
      if (outForms) outForms->fixCopiedAnnotations(out.getAllPages().back(), pages_[size_t(p)], *forms_);
    }
    if (info_.isDictionary()) out.getTrailer().replaceKey("/Info", out.copyForeignObject(info_));
    if (metadata_.isStream()) out.getRoot().replaceKey("/Metadata", out.copyForeignObject(metadata_));
    // "-" alone would mean standard output to the writer.
    const std::string target = path == "-" ? "./-" : path;
    QPDFWriter writer(out, target.c_str());
    writer.setDeterministicID(true);
    writer.write();
    out.getWarnings();
  }

 private:
  QPDF pdf_;
  std::vector<QPDFObjectHandle> pages_;
  std::unique_ptr<QPDFAcroFormDocumentHelper> forms_;
  QPDFObjectHandle info_, metadata_;
};

}  // namespace

void WriteJobs(const std::string& bytes, const std::string& description, const std::vector<PageRange>& ranges,
               const std::vector<std::string>& paths, int threads) {
  const size_t workers = std::max<size_t>(1, std::min<size_t>(size_t(std::max(threads, 1)), ranges.size()));
  std::atomic<size_t> nextJob{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  size_t failedJob = ranges.size();
  std::string failure;
  const auto fail = [&](size_t job, const std::string& what) {
    std::lock_guard<std::mutex> hold(errorLock);
    if (job < failedJob) {
      failedJob = job;
      failure = what;
    }
    failed = true;
  };
  const auto work = [&] {
    std::unique_ptr<SourceCopy> source;
    try {
      source = std::make_unique<SourceCopy>(bytes, description);
    } catch (const std::exception& e) {
      fail(nextJob.load(), e.what());
      return;
    }
    for (size_t job; !failed && (job = nextJob++) < ranges.size();) {
      try {
        source->WriteJob(ranges[job], paths[job]);
      } catch (const std::exception& e) {
        fail(job, e.what());
      }
    }
  };
  std::vector<std::thread> pool;
  for (size_t i = 1; i < workers; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads do the same jobs
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failed)
    throw PdfError("job " + std::to_string(std::min(failedJob, ranges.size() - 1) + 1) + " (" +
                   paths[std::min(failedJob, ranges.size() - 1)] + "): " + failure);
}

}  // namespace sheafpdf
