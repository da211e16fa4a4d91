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
#include <fstream>
#include <iostream>
#include <optional>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"
#include "exchange/printable.h"
#include "front/report/json_output.h"
#include "front/choose/selection.h"
#include "front/failure.h"
#include "front/host/host_command.h"
#include "front/host/host_run.h"
#include "front/deliver/job_report_file.h"
#include "front/deliver/job_delivery.h"
#include "front/report/listing.h"
#include "front/options.h"
#include "front/pdf_reading.h"
#include "front/host/signal_watch.h"
#include "front/temp_folder.h"
#include "front/window/window_session.h"

namespace sheafcast {
namespace {

using sheafexchange::Printable;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw Failure("cannot write " + path);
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

  // Everything that can be refused is refused before the dialog shows.
  if (!o.list) {
    if (!opened.printingAllowed) throw Failure(o.pdf + ": printing is not allowed for this document");
    if (!o.Answered() && std::getenv("DISPLAY") == nullptr)
      throw Failure("no display to show the dialog on: answer it with --yes or --no", kExitUsage);
  }
  TempFolder temp;
  std::optional<JobDelivery> delivery;
  if (!o.list) delivery.emplace(o, opened, document, temp, signals);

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
    const std::vector<sheafexchange::AloneRange> alone = ReadJobReport(reportFile).alone;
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

  if (WantsWindow(o)) return RunWindowSession(o, hostArgs, *delivery, temp, signals) ? 0 : kExitFailure;

  if (o.yes) hostArgs.push_back("--yes");
  if (o.no) hostArgs.push_back("--no");
  if (o.trace) hostArgs.push_back("--trace");
  // With --json standard output holds the one JSON document: what the host
  // says (the selection, the dialog, alerts, trace lines) goes to standard error.
  std::ostream& hostLines = o.json ? std::cerr : std::cout;
  RunHost(HostCommand(hostArgs, scripted), signals, limits,
          [&hostLines](const std::string& line) { hostLines << Printable(line) << std::endl; });
  delivery->Deliver(ReadJobReport(reportFile), std::cout);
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
