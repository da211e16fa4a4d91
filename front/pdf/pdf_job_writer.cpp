#include "pdf_job_writer.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <unordered_map>

#include "pdf_destinations.h"
#include "pdf_file_output.h"
#include "pdf_job_info.h"
#include "pdf_job_labels.h"
#include "pdf_job_layers.h"
#include "pdf_job_links.h"
#include "pdf_job_outline.h"
#include "pdf_object_key.h"
#include "pdf_open.h"
#include "pdf_page_labels.h"
#include "pdf_resource_use.h"
#include "pdf_worker_pool.h"

namespace sheafpdf {
namespace {

// A worker is worth its fork and the shared objects it reads again (fonts
// and the like) for this many pages or more.
constexpr size_t kPagesPerWorker = 16;
// Each worker beyond the first reads again what its jobs share with the
// others: on real manuals about a tenth of one worker's peak each. Past
// eight the writing is hardly faster, and the peak would pass twice that
// of one worker.
constexpr size_t kMostWorkers = 8;

}  // namespace

// What the workers of every run write from, prepared before the first are forked.
struct JobSource {
  JobSource(QPDF& document, const PageLabelTable& labelTable, DestinationResolver& resolver,
            const std::string& openedWith)
      : pdf(document),
        labels(labelTable),
        destinations(resolver),
        password(openedWith),
        outline(document, resolver),
        info(document),
        layers(document) {
    // Before the writers are forked: they share the table as it is.
    destinations.ReadNames();
    // Pages copied alone must carry what they inherit from the page tree.
    pdf.pushInheritedAttributesToPage();
    pages = pdf.getAllPages();
    QPDFObjectHandle root = pdf.getRoot();
    // The form's fields by widget, read here once: the library's helper
    // walks every page's annotations to make it, which in each forked
    // writer would copy nearly all of the front's memory (on a manual with
    // a form, 134 MB of a 233 MB heap for a one-page job).
    if (root.getKey("/AcroForm").isDictionary()) forms = std::make_unique<QPDFAcroFormDocumentHelper>(pdf);
    encrypted = pdf.isEncrypted();
    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    // Only indirect objects can be copied into another document.
    if (intents.isArray()) outputIntents = intents.isIndirect() ? intents : pdf.makeIndirectObject(intents);
    // Which pages share a /Resources object: seen from the references,
    // without reading the dictionaries.
    for (QPDFObjectHandle page : pages) {
      QPDFObjectHandle resources = page.isDictionary() ? page.getKey("/Resources") : QPDFObjectHandle::newNull();
      if (resources.isIndirect()) ++resourceUsers[ObjectKey(resources.getObjGen())];
    }
  }
  bool SharesResources(QPDFObjectHandle page) {
    QPDFObjectHandle resources = page.getKey("/Resources");
    return resources.isIndirect() && resourceUsers[ObjectKey(resources.getObjGen())] > 1;
  }
  QPDF& pdf;
  const PageLabelTable& labels;
  DestinationResolver& destinations;  // its names read here, shared by the writers
  JobContent content;                 // the current run's
  std::string password;               // what opened the document, and opens its encrypted jobs
  JobOutline outline;
  JobInfo info;
  JobLayers layers;
  std::vector<QPDFObjectHandle> pages;
  std::unique_ptr<QPDFAcroFormDocumentHelper> forms;  // when it has a form
  bool encrypted = false;                             // the document
  QPDFObjectHandle outputIntents;
  std::unordered_map<std::uint64_t, int> resourceUsers;
};

namespace {

// A job written in the front itself asks the run's StopCheck as it goes
// (between pages, and as the library writes the file: its progress), at
// most every few milliseconds, and ends at once when told: within that of
// a signal or the limit, as a forked writer would be killed. Asking throws
// WorkStopped; nothing when there is no check (a forked writer's).
class MidJobStop : public QPDFWriter::ProgressReporter {
 public:
  explicit MidJobStop(const StopCheck* stopped) : stopped_(stopped) {}
  void Ask() {
    if (stopped_ == nullptr || !*stopped_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - asked_ < std::chrono::milliseconds(5)) return;
    asked_ = now;
    if ((*stopped_)()) throw WorkStopped{};
  }
  void reportProgress(int) override { Ask(); }

 private:
  const StopCheck* stopped_;
  std::chrono::steady_clock::time_point asked_{};
};

std::string PageName(std::int32_t index) { return "page " + std::to_string(index + 1); }

// Reads the written file back: a PDF whose cross-reference table matches
// it (a mismatch is repaired, with a warning) and whose page tree names
// exactly the job's pages, each an object of that table. Reading each page
// again would cost more than writing it: what the library wrote of them was
// checked as it was written, and the pages were read from the document.
void CheckWritten(const std::string& path, size_t pages, const std::string& password) {
  QPDF written;
  try {
    OpenStructure(written, path, password);
  } catch (const PdfError& e) {
    throw std::runtime_error(std::string("the written file does not read back: ") + e.what());
  }
  const std::string damage = TakeLibraryWarnings(written);
  if (!damage.empty()) throw std::runtime_error("the written file does not read back as written: " + damage);
  QPDFObjectHandle tree = written.getRoot().getKey("/Pages");
  QPDFObjectHandle kids = tree.isDictionary() ? tree.getKey("/Kids") : QPDFObjectHandle::newNull();
  QPDFObjectHandle count = tree.isDictionary() ? tree.getKey("/Count") : QPDFObjectHandle::newNull();
  const size_t named = kids.isArray() ? size_t(kids.getArrayNItems()) : 0;
  size_t good = 0;
  if (named == pages) {
    const std::map<QPDFObjGen, QPDFXRefEntry> objects = written.getXRefTable();
    for (size_t i = 0; i < named; ++i) {
      QPDFObjectHandle kid = kids.getArrayItem(int(i));
      good += kid.isIndirect() && objects.count(kid.getObjGen()) ? 1 : 0;
    }
  }
  if (good != pages || !count.isInteger() || count.getIntValue() != (long long)pages)
    throw std::runtime_error("the written file holds " + std::to_string(good) + " of its " + std::to_string(pages) +
                             " pages");
}

// One worker's writer: what it learns of the document (resource names,
// destinations) is kept from job to job.
class JobWriter {
 public:
  // `stopped`, for a writer in the front itself: asked within each job.
  explicit JobWriter(JobSource& source, const StopCheck* stopped = nullptr)
      : source_(source), destinations_(source.destinations), stop_(std::make_shared<MidJobStop>(stopped)) {}

  void Write(const PageRange& range, const std::string& path) {
    previous_.reset();
    auto document = std::make_unique<QPDF>();
    QPDF& out = *document;
    out.setSuppressWarnings(true);
    out.emptyPDF();
    std::unique_ptr<QPDFAcroFormDocumentHelper> outForms;
    if (source_.forms) outForms = std::make_unique<QPDFAcroFormDocumentHelper>(out);
    const std::vector<QPDFObjectHandle> sources(source_.pages.begin() + range.first,
                                                source_.pages.begin() + range.last + 1);
    std::vector<QPDFObjectHandle> copies;
    for (size_t i = 0; i < sources.size(); ++i) {
      stop_->Ask();
      QPDFObjectHandle page = sources[i];
      // The library reads a page it cannot parse as null: the job would hold nothing there.
      if (!page.isDictionary())
        throw std::runtime_error(PageName(range.first + std::int32_t(i)) + " is damaged beyond repair");
      resources_.Prune(page, source_.SharesResources(page));
      // addPage copies the page and what it refers to, but no other page.
      out.addPage(page, false);
      copies.push_back(out.getAllPages().back());
      // Form fields are reached from the catalog, not the page: bring the
      // fields of this page's widgets along so forms still print.
      if (outForms) outForms->fixCopiedAnnotations(copies.back(), page, *source_.forms);
    }
    RelinkJobAnnotations(destinations_, sources, copies, range.first);
    if (source_.content.outline) source_.outline.Write(out, destinations_, copies, range.first, range.bookmark);
    CopyPageLabels(source_.labels, out, range.first, range.last);
    source_.info.Write(out, source_.outline.TitleOf(range.bookmark), out.getRoot().hasKey("/Outlines"));
    source_.layers.Write(out, sources);
    if (source_.outputIntents.isArray())
      out.getRoot().replaceKey("/OutputIntents", out.copyForeignObject(source_.outputIntents));

    FileOutput file(path);
    QPDFWriter writer(out);
    writer.setOutputPipeline(&file);
    writer.registerProgressReporter(stop_);
    const bool encrypted = source_.encrypted && source_.content.encryption;
    if (encrypted) {
      // As the document is: the same method, permissions and passwords
      // (its /ID is kept, and with it the key of the older methods).
      writer.copyEncryptionParameters(source_.pdf);
    } else {
      writer.setDeterministicID(true);  // the library makes an encrypted file's /ID first
    }
    // Streams go out as they came in: no decoding, no compressing again.
    // (Object streams would make a manual's jobs a third smaller, but take
    // twice as long to write and to check.)
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    file.Commit();
    CheckWritten(path, sources.size(), encrypted ? source_.password : std::string());
    // Freeing a document of many objects takes a while: after the job is
    // reported, or never for a worker's last job (its process just ends).
    previous_ = std::move(document);
  }

 private:
  JobSource& source_;
  DestinationResolver& destinations_;
  ResourcePruner resources_;
  std::shared_ptr<MidJobStop> stop_;
  std::unique_ptr<QPDF> previous_;  // the last job's document
};

}  // namespace

void JobSourceGone::operator()(JobSource* source) const { delete source; }

PreparedJobSource PrepareJobSource(QPDF& pdf, const PageLabelTable& labels, DestinationResolver& destinations,
                                   const std::string& password) {
  return PreparedJobSource(new JobSource(pdf, labels, destinations, password));
}

bool WriteJobs(JobSource& source, const JobContent& content, const std::vector<PageRange>& ranges,
               const std::vector<std::string>& paths, int workers, const JobWritten& written,
               const StopCheck& stopped) {
  if (ranges.empty()) return true;
  source.content = content;
  // The longest jobs first, so that no worker is left with one at the end.
  std::vector<size_t> order(ranges.size());
  std::iota(order.begin(), order.end(), 0);
  const auto pagesOf = [&](size_t j) { return size_t(ranges[j].last) - size_t(ranges[j].first) + 1; };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pagesOf(a) > pagesOf(b); });
  size_t pages = 0;
  for (size_t j = 0; j < ranges.size(); ++j) pages += pagesOf(j);
  const size_t byWork = std::max<size_t>(1, pages / kPagesPerWorker);
  const size_t count = AffordableWorkers(std::min({size_t(std::max(workers, 1)), kMostWorkers, ranges.size(), byWork}));

  // One writer is this process itself: no fork, nothing copied.
  const bool here = count == 1;
  std::unique_ptr<JobWriter> writer;  // made in each worker, for its jobs
  const auto work = [&](size_t job) {
    if (!writer) writer = std::make_unique<JobWriter>(source, here ? &stopped : nullptr);
    writer->Write(ranges[job], paths[job]);
  };
  PoolFailure failure;
  const std::function<void(size_t)> done = written ? std::function<void(size_t)>(written) : nullptr;
  const PoolEnd end =
      here ? RunHere(order, work, done, stopped, failure) : RunInWorkers(order, count, work, done, stopped, failure);
  if (end == PoolEnd::Stopped) return false;
  if (end == PoolEnd::Failed)
    throw PdfError("job " + std::to_string(failure.job + 1) + " (" + paths[failure.job] + "): " + failure.message);
  return true;
}

}  // namespace sheafpdf
