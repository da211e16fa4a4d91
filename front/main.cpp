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

int Run(int argc, char** argv, const SignalWatch& signals) {
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) return 0;
  const Options& o = *parsed;
  const bool scripted = o.Answered() || o.list;

  OpenedPdf opened = OpenPdf(o.pdf);
  signals.ThrowIfArrived();
  sheafexchange::DocumentDescription& document = opened.description;
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  for (const std::string& s : o.select) {
    try {
      tree.Find(s);
    } catch (const sheafexchange::ExchangeError& e) {
      throw Failure(e.what());
    }
  }
  document.select = o.select;
  document.title = Printable(o.pdf);  // valid UTF-8 for the description, whatever the file's name

  // Everything that can be refused is refused before the dialog shows.
  std::optional<CupsPrinter> printer;
  std::optional<OutputFolder> folder;
  if (!o.list) {
    if (!opened.printingAllowed) throw Failure(o.pdf + ": printing is not allowed for this document");
    if (!o.Answered() && std::getenv("DISPLAY") == nullptr)
      throw Failure("no display to show the dialog on: answer it with --yes or --no", kExitUsage);
    if (!o.printer.empty()) printer.emplace(o.printer, signals);
    else folder.emplace(o.out);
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
    PrintListing(std::cout, o.pdf, document, ReadReport(reportFile).alone, opened.printingAllowed);
    return 0;
  }

  if (o.yes) hostArgs.push_back("--yes");
  if (o.no) hostArgs.push_back("--no");
  if (o.trace) hostArgs.push_back("--trace");
  RunHost(HostCommand(hostArgs, scripted), signals, limits,
          [](const std::string& line) { std::cout << Printable(line) << std::endl; });
  const std::vector<sheafexchange::PrintedJob> jobs = ReadReport(reportFile).jobs;
  for (const auto& j : jobs)
    if (!(0 <= j.first && j.first <= j.last && j.last < document.pages))
      throw Failure("the plug-in asked for pages " + std::to_string(j.first + 1) + "-" + std::to_string(j.last + 1) +
                    ", outside the document's " + std::to_string(document.pages));
  signals.ThrowIfArrived();

  const std::string stem = StemOf(o.pdf);
  std::vector<std::string> names;
  for (size_t i = 0; i < jobs.size(); ++i)
    names.push_back(JobFileName(stem, i + 1, jobs.size(), jobs[i].first, jobs[i].last));

  if (printer) {
    // Each job its own file, so that a job holds only its pages.
    std::vector<std::string> files;
    for (const std::string& n : names) files.push_back(temp.File(n));
    opened.pdf->WriteRanges(Ranges(jobs), files, Threads());
    const std::string documentName = o.pdf.substr(o.pdf.rfind('/') == std::string::npos ? 0 : o.pdf.rfind('/') + 1);
    std::vector<std::string> requests;
    for (size_t i = 0; i < files.size(); ++i) {
      signals.ThrowIfArrived();
      requests.push_back(printer->Submit(files[i], Printable(documentName) + " job " + std::to_string(i + 1)));
    }
    signals.ThrowIfArrived();
    printer->Keep();
    PrintJobTable(std::cout, jobs, requests, "submitted to " + o.printer + ":", "request");
    return 0;
  }

  folder->CheckFree(names, o.force);
  std::vector<std::string> staged, shown;
  for (const std::string& n : names) {
    staged.push_back(folder->Staged(n));
    shown.push_back(Shown(folder->Path() + "/" + n));
  }
  if (!jobs.empty()) opened.pdf->WriteRanges(Ranges(jobs), staged, Threads());
  signals.ThrowIfArrived();
  folder->Commit(names, o.force);
  PrintJobTable(std::cout, jobs, shown, "written to " + Shown(folder->Path()) + ":", "file");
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
