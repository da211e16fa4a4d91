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
#include <unordered_map>

#include "pdf_object_key.h"
#include "pdf_open.h"

namespace sheafpdf {
namespace {

constexpr size_t kPagesPerWorker = 150;

// The first element of a copied destination array, left null by the copy
// when the page it names had not been copied yet, set to that page's copy.
void RelinkDestination(QPDFObjectHandle from, QPDFObjectHandle to,
                       const std::unordered_map<std::uint64_t, QPDFObjectHandle>& copies) {
  if (from.isDictionary() && to.isDictionary()) {  // a named destination's value form
    from = from.getKey("/D");
    to = to.getKey("/D");
  }
  if (!from.isArray() || !to.isArray() || from.getArrayNItems() < 1 || to.getArrayNItems() < 1) return;
  QPDFObjectHandle page = from.getArrayItem(0);
  if (!page.isIndirect() || !to.getArrayItem(0).isNull()) return;
  const auto copy = copies.find(ObjectKey(page.getObjGen()));
  if (copy != copies.end()) to.setArrayItem(0, copy->second);
}

// Links from a job's page to a later page of the same job keep working.
void RelinkLinksWithinJob(std::vector<QPDFObjectHandle> from, std::vector<QPDFObjectHandle> to) {
  std::unordered_map<std::uint64_t, QPDFObjectHandle> copies;
  for (size_t i = 0; i < from.size(); ++i) copies.emplace(ObjectKey(from[i].getObjGen()), to[i]);
  for (size_t i = 0; i < from.size(); ++i) {
    QPDFObjectHandle fromAnnots = from[i].getKey("/Annots"), toAnnots = to[i].getKey("/Annots");
    if (!fromAnnots.isArray() || !toAnnots.isArray() || fromAnnots.getArrayNItems() != toAnnots.getArrayNItems())
      continue;
    for (int k = 0; k < fromAnnots.getArrayNItems(); ++k) {
      QPDFObjectHandle a = fromAnnots.getArrayItem(k), b = toAnnots.getArrayItem(k);
      if (!a.isDictionary() || !b.isDictionary()) continue;
      RelinkDestination(a.getKey("/Dest"), b.getKey("/Dest"), copies);
      QPDFObjectHandle action = a.getKey("/A"), copied = b.getKey("/A");
      if (action.isDictionary() && copied.isDictionary()) RelinkDestination(action.getKey("/D"), copied.getKey("/D"), copies);
    }
  }
}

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
    std::vector<QPDFObjectHandle> copied;
    for (std::int32_t p = range.first; p <= range.last; ++p) {
      // addPage copies the page and what it refers to, but no other page: a
      // link to a page outside the job is left pointing nowhere (null).
      out.addPage(pages_[size_t(p)], false);
      // Form fields are reached from the catalog, not the page: bring the
      // fields of this page's widgets along so forms still print.
      copied.push_back(out.getAllPages().back());
      if (outForms) outForms->fixCopiedAnnotations(copied.back(), pages_[size_t(p)], *forms_);
    }
    RelinkLinksWithinJob({pages_.begin() + range.first, pages_.begin() + range.last + 1}, copied);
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
               const std::vector<std::string>& paths, int threads, const JobWritten& written,
               const std::atomic<bool>* stop) {
  // Each worker first opens its own copy, which costs about as much as
  // writing a hundred or so small pages: fewer workers for little work.
  size_t pagesToWrite = 0;
  for (const PageRange& r : ranges) pagesToWrite += size_t(r.last - r.first + 1);
  const size_t worthIt = std::max<size_t>(1, pagesToWrite / kPagesPerWorker);
  const size_t workers = std::max<size_t>(1, std::min({size_t(std::max(threads, 1)), ranges.size(), worthIt}));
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
    for (size_t job; !failed && !(stop && *stop) && (job = nextJob++) < ranges.size();) {
      try {
        source->WriteJob(ranges[job], paths[job]);
        if (written) written(job);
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
