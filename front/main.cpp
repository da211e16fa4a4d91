// sheafcast: runs the Sheafcast plug-in on a PDF file, as the viewer would.
//
// The PDF is read here with libqpdf: its pages and its bookmark tree with
// each bookmark's action. The project's host (sheafhost.exe, under Wine)
// then loads the plug-in, selects the bookmarks named on the command line,
// chooses Extensions > &Sheafcast and records every print job. Each job
// becomes a PDF file holding exactly its pages, or a job on a CUPS printer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"
#include "exchange/printable.h"
#include "front/choose/file_names.h"
#include "front/choose/json_output.h"
#include "front/choose/progress_line.h"
#include "front/choose/selection.h"
#include "front/cups_printer.h"
#include "front/failure.h"
#include "front/host_command.h"
#include "front/host_run.h"
#include "front/job_names.h"
#include "front/job_table.h"
#include "front/listing.h"
#include "front/options.h"
#include "front/output_folder.h"
#include "front/pdf_reading.h"
#include "front/signal_watch.h"
#include "front/temp_folder.h"

namespace sheafcast {
namespace {

using sheafexchange::Printable;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw Failure("cannot write " + path);
}

sheafexchange::JobReport ReadReport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("the host wrote no job report");
  try {
    return sheafexchange::ParseJobReport(in);
  } catch (const sheafexchange::ExchangeError& e) {
    throw Failure(std::string("the host's job report: ") + e.what());
  }
}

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

int Threads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : int(n);
}

std::vector<sheafpdf::PageRange> Ranges(const std::vector<sheafexchange::PrintedJob>& jobs) {
  std::vector<sheafpdf::PageRange> ranges;
  for (const auto& j : jobs) ranges.push_back({j.first, j.last});
  return ranges;
}

// The selection the options make, as the bookmarks' indices in selection order.
std::vector<int> Chosen(const Options& o, const sheafexchange::DocumentDescription& document, bool forListing) {
  try {
    return forListing ? sheafchoose::ListedBookmarks(document.bookmarks, o.selection, o.ignoreCase)
                      : sheafchoose::ChooseBookmarks(document.bookmarks, o.selection, o.ignoreCase);
  } catch (const sheafchoose::ChoiceError& e) {
    throw Failure(e.what(), kExitUsage);
  }
}

// The title of the bookmark that produced each job; empty when not known.
std::vector<std::string> JobTitles(const std::vector<sheafexchange::PrintedJob>& jobs,
                                   const sheafexchange::DocumentDescription& document) {
  std::vector<std::string> titles;
  for (const auto& j : jobs) titles.push_back(j.bookmark >= 0 ? document.bookmarks[size_t(j.bookmark)].title : "");
  return titles;
}

std::int64_t PagesOf(const sheafexchange::PrintedJob& j) { return std::int64_t(j.last) - j.first + 1; }

std::int64_t PagesOf(const std::vector<sheafexchange::PrintedJob>& jobs) {
  std::int64_t pages = 0;
  for (const auto& j : jobs) pages += PagesOf(j);
  return pages;
}

// Writes the jobs' files, with a progress line on a terminal when it takes a while.
void WriteJobFiles(sheafpdf::PdfDocument& pdf, const std::vector<sheafexchange::PrintedJob>& jobs,
                   const std::vector<std::string>& files) {
  if (jobs.empty()) return;
  sheafchoose::ProgressLine progress(std::cerr, sheafchoose::ProgressLine::StderrIsTerminal(), "writing",
                                     int(jobs.size()), PagesOf(jobs));
  progress.StartTicker();
  pdf.WriteRanges(Ranges(jobs), files, Threads(), [&](size_t k) { progress.JobDone(PagesOf(jobs[k])); });
}

// The summary of a run for --json.
sheafchoose::JobSummary Summary(const Options& o, const sheafexchange::JobReport& report,
                                const sheafexchange::DocumentDescription& document, const std::string& folder,
                                const std::vector<std::string>& files, const std::vector<std::string>& requests) {
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  sheafchoose::JobSummary summary;
  summary.document = o.pdf;
  summary.dryRun = o.dryRun;
  summary.folder = folder;
  summary.printer = o.printer;
  summary.dialog = report.dialog;
  summary.answer = report.answer;
  summary.alerts = report.alerts;
  for (size_t k = 0; k < report.jobs.size(); ++k) {
    const sheafexchange::PrintedJob& j = report.jobs[k];
    sheafchoose::SummaryJob job;
    job.first = j.first;
    job.last = j.last;
    if (k < files.size()) job.file = files[k];
    if (k < requests.size()) job.request = requests[k];
    if (j.bookmark >= 0)
      job.bookmark = sheafchoose::JobBookmark{tree.PositionOf(j.bookmark), document.bookmarks[size_t(j.bookmark)].title};
    summary.jobs.push_back(std::move(job));
  }
  return summary;
}

int Run(int argc, char** argv, const SignalWatch& signals) {
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) return 0;
  const Options& o = *parsed;
  const bool scripted = o.Answered() || o.list;

  OpenedPdf opened = OpenPdf(o.pdf);
  signals.ThrowIfArrived();
  sheafexchange::DocumentDescription& document = opened.description;
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  // The front resolves the selection; the host is given positions, which name one bookmark each.
  const std::vector<int> chosen = Chosen(o, document, o.list);
  if (!o.list)
    for (int i : chosen) document.select.push_back(tree.PositionOf(i));
  document.title = Printable(o.pdf);  // valid UTF-8 for the description, whatever the file's name

  // Everything that can be refused is refused before the dialog shows. A dry
  // run makes no folder and takes no lock, but asks after the printer.
  std::optional<CupsPrinter> printer;
  std::optional<OutputFolder> folder;
  if (!o.list) {
    if (!opened.printingAllowed) throw Failure(o.pdf + ": printing is not allowed for this document");
    if (!o.Answered() && std::getenv("DISPLAY") == nullptr)
      throw Failure("no display to show the dialog on: answer it with --yes or --no", kExitUsage);
    if (!o.printer.empty()) printer.emplace(o.printer, signals);
    else if (!o.dryRun) folder.emplace(o.out);
  }

  TempFolder temp;
  const std::string descriptionFile = temp.File("document.json"), reportFile = temp.File("jobs.json");
  WriteFile(descriptionFile, sheafexchange::ToJson(document));
  std::vector<std::string> hostArgs = {"--document", descriptionFile, "--jobs-out", reportFile, "--no-jobs-table"};
  // The host's own temporary files (xvfb-run's, Wine's) go with ours, even when it is killed.
  const std::string hostTemp = temp.File("host");
  if (mkdir(hostTemp.c_str(), 0700) != 0) throw Failure("cannot make " + hostTemp);
  setenv("TMPDIR", hostTemp.c_str(), 1);
  HostLimits limits{o.timeoutSeconds};
  if (!limits.timeoutSeconds && scripted) limits.timeoutSeconds = kDefaultTimeoutSeconds;

  if (o.list) {
    hostArgs.insert(hostArgs.end(), {"--alone", "--yes"});
    RunHost(HostCommand(hostArgs, true), signals, limits, [](const std::string&) {});
    const std::vector<sheafexchange::AloneRange> alone = ReadReport(reportFile).alone;
    if (o.json) {
      try {
        std::cout << sheafchoose::DumpJson(sheafchoose::ListingJson(
            sheafchoose::MakeListing(o.pdf, document, alone, chosen, opened.printingAllowed)));
      } catch (const std::invalid_argument& e) {
        throw Failure(std::string("the host's job report: ") + e.what());
      }
    } else {
      PrintListing(std::cout, o.pdf, document, alone, chosen, opened.printingAllowed);
    }
    return 0;
  }

  if (o.yes) hostArgs.push_back("--yes");
  if (o.no) hostArgs.push_back("--no");
  if (o.trace) hostArgs.push_back("--trace");
  // With --json standard output holds the one JSON document: what the host
  // says (the selection, the dialog, alerts, trace lines) goes to standard error.
  std::ostream& hostLines = o.json ? std::cerr : std::cout;
  RunHost(HostCommand(hostArgs, scripted), signals, limits,
          [&hostLines](const std::string& line) { hostLines << Printable(line) << std::endl; });
  const sheafexchange::JobReport report = ReadReport(reportFile);
  const std::vector<sheafexchange::PrintedJob>& jobs = report.jobs;
  for (const auto& j : jobs) {
    if (!(0 <= j.first && j.first <= j.last && j.last < document.pages))
      throw Failure("the plug-in asked for pages " + std::to_string(j.first + 1) + "-" + std::to_string(j.last + 1) +
                    ", outside the document's " + std::to_string(document.pages));
    if (j.bookmark < -1 || j.bookmark >= int(document.bookmarks.size()))
      throw Failure("the host's job report names bookmark " + std::to_string(j.bookmark) + " of " +
                    std::to_string(document.bookmarks.size()));
  }
  signals.ThrowIfArrived();

  const std::string stem = StemOf(o.pdf);
  const std::vector<std::string> titles = JobTitles(jobs, document);
  std::vector<std::string> names;
  if (o.naming == JobNaming::Title) {
    names = sheafchoose::JobFileNames(titles);
  } else {
    for (size_t i = 0; i < jobs.size(); ++i)
      names.push_back(JobFileName(stem, i + 1, jobs.size(), jobs[i].first, jobs[i].last));
  }
  const std::string would = o.dryRun ? "would be " : "";

  if (!o.printer.empty()) {
    const std::string documentName = o.pdf.substr(o.pdf.rfind('/') == std::string::npos ? 0 : o.pdf.rfind('/') + 1);
    std::vector<std::string> jobTitles;
    for (size_t i = 0; i < jobs.size(); ++i)
      jobTitles.push_back(Printable(documentName) + " job " + std::to_string(i + 1) +
                          (o.naming == JobNaming::Title && jobs[i].bookmark >= 0 ? ": " + Printable(titles[i]) : ""));
    std::vector<std::string> requests;
    if (!o.dryRun) {
      // Each job its own file, so that a job holds only its pages.
      std::vector<std::string> files;
      for (const std::string& n : names) files.push_back(temp.File(n));
      WriteJobFiles(*opened.pdf, jobs, files);
      sheafchoose::ProgressLine progress(std::cerr, sheafchoose::ProgressLine::StderrIsTerminal(), "submitting",
                                         int(jobs.size()), PagesOf(jobs));
      progress.StartTicker();
      for (size_t i = 0; i < files.size(); ++i) {
        signals.ThrowIfArrived();
        requests.push_back(printer->Submit(files[i], jobTitles[i]));
        progress.JobDone(PagesOf(jobs[i]));
      }
      progress.Finish();
      signals.ThrowIfArrived();
      printer->Keep();
    }
    if (o.json)
      std::cout << sheafchoose::DumpJson(sheafchoose::JobSummaryJson(Summary(o, report, document, "", {}, requests)));
    else if (o.dryRun)
      PrintJobTable(std::cout, jobs, jobTitles, would + "submitted to " + o.printer + ":", "title");
    else
      PrintJobTable(std::cout, jobs, requests, "submitted to " + o.printer + ":", "request");
    return 0;
  }

  std::string outPath = o.out;
  while (outPath.size() > 1 && outPath.back() == '/') outPath.pop_back();
  std::vector<std::string> shown;
  const std::string folderShown = Shown(outPath);
  for (const std::string& n : names) shown.push_back(Shown(outPath + "/" + n));
  if (o.dryRun) {
    CheckJobFilesFree(outPath, names, o.force);
  } else {
    folder->CheckFree(names, o.force);
    std::vector<std::string> staged;
    for (const std::string& n : names) staged.push_back(folder->Staged(n));
    WriteJobFiles(*opened.pdf, jobs, staged);
    signals.ThrowIfArrived();
    folder->Commit(names, o.force);
  }
  if (o.json)
    std::cout << sheafchoose::DumpJson(
        sheafchoose::JobSummaryJson(Summary(o, report, document, folderShown, shown, {})));
  else
    PrintJobTable(std::cout, jobs, shown, would + "written to " + folderShown + ":", "file");
  return 0;
}

}  // namespace
}  // namespace sheafcast

int main(int argc, char** argv) {
  using sheafexchange::Printable;
  try {
    const sheafcast::SignalWatch signals;
    try {
      return sheafcast::Run(argc, argv, signals);
    } catch (const sheafcast::Interrupted& i) {
      std::cout.flush();
      return 128 + i.signal;
    } catch (const sheafpdf::PdfError& e) {
      std::cerr << "sheafcast: " << Printable(e.what()) << std::endl;
      return sheafcast::kExitFailure;
    }
  } catch (const sheafcast::Failure& e) {
    std::cerr << "sheafcast: " << Printable(e.what()) << std::endl;
    return e.code;
  } catch (const std::exception& e) {
    std::cerr << "sheafcast: " << Printable(e.what()) << std::endl;
    return sheafcast::kExitFailure;
  }
}
