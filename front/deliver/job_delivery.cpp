#include "front/deliver/job_delivery.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "exchange/bookmark_tree.h"
#include "exchange/printable.h"
#include "exchange/selection_summary.h"
#include "exchange/test_holds.h"
#include "front/deliver/file_names.h"
#include "front/deliver/job_table.h"
#include "front/pdf/pdf_cores_given.h"
#include "front/report/json_output.h"
#include "front/report/progress_line.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"
#include "front/run/path_names.h"

namespace sheafcast {
namespace {

using sheafexchange::Printable;
using sheafexchange::PrintedJob;

constexpr char kCancelledLine[] = "cancelled: nothing written";

// The folder as the user knows it: relative to here when it is below here.
std::string Shown(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  if (ec) return path;
  const fs::path relative = absolute.lexically_relative(here);
  if (relative.empty() || *relative.begin() == "..") return absolute.string();
  return relative.string();
}

// The CPUs really given (the affinity mask, a cgroup's quota), not the machine's.
int Threads() { return int(sheafpdf::CoresGiven()); }

std::int64_t PagesOf(const PrintedJob& j) { return std::int64_t(j.last) - j.first + 1; }

std::int64_t PagesOf(const std::vector<PrintedJob>& jobs) {
  std::int64_t pages = 0;
  for (const auto& j : jobs) pages += PagesOf(j);
  return pages;
}

// A test's hold (exchange/test_holds.h): writing waits here until a signal
// or the deadline stops it, so that the stop comes mid-write.
template <typename StopCheck>
void HoldUntilStopped(StopCheck stopped) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sheafexchange::kTestHoldBoundMs);
  while (!stopped() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Writes the jobs' files, with a progress line on a terminal when it takes a
// while, and stops within a tick of a signal, the run's deadline or the
// watch's word. The writer reads each file back (its page tree names its pages)
// before it counts as written; a folder's files are then made durable
// together. The loop that follows the writers also moves the progress line
// on, so that no thread runs while they are forked.
// Each job keeps the bookmarks that lead into it (unless --no-bookmarks),
// its title and labels, as the job table shows them; its encryption only in
// a file for the folder (unless --decrypt): the spooler must read its jobs.
void WriteJobFiles(sheafpdf::PdfDocument& pdf, const std::vector<PrintedJob>& jobs,
                   const std::vector<std::string>& files, const Options& o, bool toPrinter, const SignalWatch& signals,
                   const RunDeadline& deadline, const DeliveryWatch* watch) {
  if (jobs.empty()) return;
  pdf.SetJobContent(sheafpdf::JobContent{!o.noBookmarks, !o.decrypt && !toPrinter});
  ProgressLine progress(std::cerr, !o.quiet && ProgressLine::StderrIsTerminal(), "writing", int(jobs.size()),
                        PagesOf(jobs));
  std::vector<sheafpdf::PageRange> ranges;
  ranges.reserve(jobs.size());
  for (const auto& j : jobs) ranges.push_back({j.first, j.last, j.bookmark});
  StopGuard guard(signals, deadline);
  bool asked = false;
  auto lookedAt = std::chrono::steady_clock::now();
  const auto stopped = [&] {
    progress.Tick();
    if (watch != nullptr && watch->stopAsked && !asked) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lookedAt >= std::chrono::milliseconds(20)) {  // the watch's word is a file to look for
        lookedAt = now;
        asked = watch->stopAsked();
      }
    }
    return asked || guard.Stopped();
  };
  const unsigned long holdAt = sheafexchange::TestHoldAtJob(sheafexchange::kHoldWritingAtJobVariable);
  size_t written = 0;
  try {
    pdf.WriteRanges(
        ranges, files, Threads(),
        [&](size_t k) {
          progress.JobDone(PagesOf(jobs[k]));
          if (watch != nullptr && watch->progress) watch->progress(written + 1, jobs.size());
          if (++written == holdAt) HoldUntilStopped(stopped);
        },
        stopped);
  } catch (const sheafpdf::PdfError& e) {
    guard.ThrowIfStopped();
    if (asked) throw DeliveryStopped{};
    throw Failure(std::string("cannot write ") + e.what());
  }
  guard.ThrowIfStopped();
  if (asked) throw DeliveryStopped{};
}

bool StopAsked(const DeliveryWatch* watch) { return watch != nullptr && watch->stopAsked && watch->stopAsked(); }

std::string TitleOf(const PrintedJob& j, const sheafexchange::DocumentDescription& document) {
  return j.bookmark >= 0 ? document.bookmarks[size_t(j.bookmark)].title : "";
}

// Request ids for a line: all of a few, else the first ones and the last.
std::string IdList(const std::vector<std::string>& ids) {
  constexpr size_t kShown = 6;
  std::string list;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids.size() > kShown && i == kShown - 1) {
      list += ", ..., " + ids.back();
      break;
    }
    list += (i == 0 ? "" : ", ") + ids[i];
  }
  return list;
}

// The summary of a command for --json.
JobSummary Summary(const Options& o, const std::string& printer, const sheafexchange::JobReport& report,
                   const sheafexchange::DocumentDescription& document, const std::string& folder,
                   const std::vector<std::string>& files, const std::vector<std::string>& requests) {
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  JobSummary summary;
  summary.document = o.pdf;
  summary.dryRun = o.dryRun;
  summary.folder = folder;
  summary.printer = printer;
  summary.dialog = report.dialog;
  summary.answer = report.answer;
  summary.alerts = report.alerts;
  summary.labels = document.labels;
  if (o.dryRun)
    summary.selectionSummary = sheafexchange::SelectionSummary(document.select.size(), report.jobs, document.labels);
  for (size_t k = 0; k < report.jobs.size(); ++k) {
    const PrintedJob& j = report.jobs[k];
    SummaryJob job;
    job.first = j.first;
    job.last = j.last;
    if (k < files.size()) job.file = files[k];
    if (k < requests.size()) job.request = requests[k];
    if (j.bookmark >= 0) job.bookmark = JobBookmark{tree.PositionOf(j.bookmark), TitleOf(j, document)};
    summary.jobs.push_back(std::move(job));
  }
  return summary;
}

}  // namespace

JobDelivery::JobDelivery(const Options& options, OpenedPdf& document, const TempFolder& temp,
                         const SignalWatch& signals, const RunDeadline& deadline)
    : o_(options),
      document_(document),
      description_(document.description),
      temp_(temp),
      signals_(signals),
      deadline_(deadline),
      outPath_(WithoutTrailingSlashes(options.out)) {
  current_ = sheafexchange::PrintSettings{o_.printer, o_.copies, o_.printerOptions};
  if (!o_.printer.empty())
    printer_ =
        std::make_unique<CupsPrinter>(o_.printer, PrinterSettings{o_.copies, o_.printerOptions}, signals, deadline_);
  else if (!o_.dryRun) folder_.emplace(o_.out);
}

std::string JobDelivery::JobTitle(const std::string& documentName, size_t number, const PrintedJob& job) const {
  const bool byPages = (o_.namingGiven && o_.naming == JobNaming::Pages) || job.bookmark < 0;
  return Printable(documentName) + " " + std::to_string(number) + ": " +
         (byPages ? "pages " + std::to_string(job.first + 1) + "-" + std::to_string(job.last + 1)
                  : Printable(sheafexchange::Quoted(TitleOf(job, description_))));
}

std::string JobDelivery::Where() const {
  return current_.printer.empty() ? Shown(outPath_) : "printer " + current_.printer;
}

std::string JobDelivery::StartFolder() const { return o_.printer.empty() ? Shown(outPath_) : ""; }

void JobDelivery::Redirect(const sheafexchange::PrintSettings& settings) {
  if (settings.printer.empty()) {
    if (!o_.printer.empty())
      throw Failure("this run has no output folder to go back to (it was started with --printer " + o_.printer + ")");
    printer_.reset();
    current_ = settings;
    return;
  }
  // Checked in full before anything changes; the printer it replaces has kept its jobs.
  auto printer = std::make_unique<CupsPrinter>(settings.printer, PrinterSettings{settings.copies, settings.options},
                                               signals_, deadline_, CheckPace::Prompt);
  printer_ = std::move(printer);
  current_ = settings;
}

void JobDelivery::Check(const std::vector<PrintedJob>& jobs) const {
  for (const auto& j : jobs) {
    if (!(0 <= j.first && j.first <= j.last && j.last < description_.pages))
      throw Failure("the plug-in asked for pages " + std::to_string(j.first + 1) + "-" + std::to_string(j.last + 1) +
                    ", outside the document's " + std::to_string(description_.pages));
    if (j.bookmark < -1 || j.bookmark >= int(description_.bookmarks.size()))
      throw Failure("the host's job report names bookmark " + std::to_string(j.bookmark) + " of " +
                    std::to_string(description_.bookmarks.size()));
  }
}

std::vector<std::string> JobDelivery::NamesOf(const std::vector<PrintedJob>& jobs) const {
  std::vector<PrintedJob> all = delivered_;
  all.insert(all.end(), jobs.begin(), jobs.end());
  std::vector<std::string> names;
  if (o_.naming == JobNaming::Title) {
    std::vector<std::string> titles;
    titles.reserve(all.size());
    for (const auto& j : all) titles.push_back(TitleOf(j, description_));
    names = JobFileNames(titles);
  } else {
    const std::string stem = StemOf(o_.pdf == "-" ? "stdin" : o_.pdf);
    for (size_t i = 0; i < all.size(); ++i)
      names.push_back(JobFileName(stem, i + 1, all.size(), all[i].first, all[i].last));
  }
  names.erase(names.begin(), names.begin() + long(delivered_.size()));
  return names;
}

void JobDelivery::Deliver(const sheafexchange::JobReport& report, std::ostream& out, const DeliveryWatch* watch) {
  struct Watching {
    const DeliveryWatch*& during;
    ~Watching() { during = nullptr; }
  } watching{watch_ = watch};
  if (report.cancelled) {
    // Nothing of a stopped command is delivered, whatever its report holds.
    (o_.json ? std::cerr : out) << kCancelledLine << "\n";
    return;
  }
  Check(report.jobs);
  signals_.ThrowIfArrived();
  const std::vector<std::string> names = NamesOf(report.jobs);
  if (!current_.printer.empty()) ToPrinter(report, names, out);
  else ToFolder(report, names, out);
  delivered_.insert(delivered_.end(), report.jobs.begin(), report.jobs.end());
}

void JobDelivery::ToPrinter(const sheafexchange::JobReport& report, const std::vector<std::string>& names,
                            std::ostream& out) {
  const std::vector<PrintedJob>& jobs = report.jobs;
  const std::string documentName = BaseName(o_.pdf);
  std::vector<std::string> jobTitles;
  jobTitles.reserve(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i)
    jobTitles.push_back(JobTitle(documentName, delivered_.size() + i + 1, jobs[i]));
  std::vector<std::string> requests;
  if (!o_.dryRun) {
    // Each job its own file, so that a job holds only its pages.
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const std::string& n : names) files.push_back(temp_.File(n));
    // Written first, then sent: the progress counts the jobs sent.
    DeliveryWatch writing;
    if (watch_ != nullptr) writing.stopAsked = watch_->stopAsked;
    WriteJobFiles(*document_.pdf, jobs, files, o_, true, signals_, deadline_, watch_ != nullptr ? &writing : nullptr);
    ProgressLine progress(std::cerr, !o_.quiet && ProgressLine::StderrIsTerminal(), "submitting", int(jobs.size()),
                          PagesOf(jobs));
    progress.StartTicker();
    for (size_t i = 0; i < files.size(); ++i) {
      signals_.ThrowIfArrived();
      if (StopAsked(watch_)) {
        printer_->Keep();  // those sent are the printer's now, and said so
        delivered_.insert(delivered_.end(), jobs.begin(), jobs.begin() + long(i));
        throw DeliveryStopped{i};
      }
      try {
        requests.push_back(printer_->Submit(files[i], jobTitles[i]));
      } catch (const Failure& f) {
        // The line says what became of the jobs this command had submitted.
        const std::vector<std::string> before = printer_->Submitted();
        const std::string fate = printer_->CancelSubmitted();
        std::string line = "job " + std::to_string(delivered_.size() + i + 1) + ": " + f.what();
        if (before.empty()) line += "; no job of this command had been submitted";
        else
          line += "; the " + std::to_string(before.size()) + " job" + (before.size() == 1 ? "" : "s") +
                  " submitted before it (" + IdList(before) + ") " + fate;
        throw Failure(line);
      }
      progress.JobDone(PagesOf(jobs[i]));
      if (watch_ != nullptr && watch_->progress) watch_->progress(i + 1, files.size());
    }
    progress.Finish();
    signals_.ThrowIfArrived();
    printer_->Keep();
  }
  if (o_.json) out << DumpJson(JobSummaryJson(Summary(o_, current_.printer, report, description_, "", {}, requests)));
  else if (o_.dryRun) {
    PrintJobTable(out, jobs, description_.labels, jobTitles, "would be submitted to " + current_.printer + ":", "title",
                  delivered_.size() + 1);
    PrintSelectionSummary(report, out);
  } else
    PrintJobTable(out, jobs, description_.labels, requests, "submitted to " + current_.printer + ":", "request",
                  delivered_.size() + 1);
}

void JobDelivery::ToFolder(const sheafexchange::JobReport& report, const std::vector<std::string>& names,
                           std::ostream& out) {
  const std::vector<PrintedJob>& jobs = report.jobs;
  std::vector<std::string> shown;
  shown.reserve(names.size());
  const std::string folderShown = Shown(outPath_);
  for (const std::string& n : names) shown.push_back(Shown(outPath_ + "/" + n));
  if (o_.dryRun) {
    CheckJobFilesFree(outPath_, names, o_.force);
  } else {
    folder_->CheckFree(names, o_.force);
    std::vector<std::string> staged;
    staged.reserve(names.size());
    for (const std::string& n : names) staged.push_back(folder_->Staged(n));
    try {
      WriteJobFiles(*document_.pdf, jobs, staged, o_, false, signals_, deadline_, watch_);
      if (StopAsked(watch_)) throw DeliveryStopped{};
    } catch (const DeliveryStopped&) {
      folder_->DiscardStaged();  // nothing of a stopped command stays
      throw;
    }
    if (!staged.empty()) SyncFilesIn(FolderOf(staged.front()));
    signals_.ThrowIfArrived();
    if (deadline_.Passed()) throw deadline_.Exceeded();
    folder_->Commit(names, o_.force);
    SyncFolder(outPath_);
  }
  if (o_.json)
    out << DumpJson(JobSummaryJson(Summary(o_, current_.printer, report, description_, folderShown, shown, {})));
  else {
    PrintJobTable(out, jobs, description_.labels, shown,
                  std::string(o_.dryRun ? "would be " : "") + "written to " + folderShown + ":", "file",
                  delivered_.size() + 1);
    if (o_.dryRun) PrintSelectionSummary(report, out);
  }
}

void JobDelivery::PrintSelectionSummary(const sheafexchange::JobReport& report, std::ostream& out) const {
  out << Printable(sheafexchange::SelectionSummary(description_.select.size(), report.jobs, description_.labels))
      << "\n";
}

}  // namespace sheafcast
