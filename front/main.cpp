// sheafcast: runs the Sheafcast plug-in on a PDF file, as the viewer would.
//
// The PDF is read here with libqpdf: its pages and its bookmark tree with
// each bookmark's action. The project's host (sheafhost.exe, under Wine)
// then loads the plug-in, selects the bookmarks named on the command line,
// chooses Extensions > &Sheafcast and records every print job. Each job
// becomes a PDF file holding exactly its pages, or a job on a CUPS printer.
//
// The options choose the mode once (front/modes/run_mode.h); each mode runs
// from a file of its own. Every way out ends here, in one catch.
#include <cstdlib>
#include <iostream>
#include <optional>

#include "exchange/printable.h"
#include "front/deliver/cups_printer.h"
#include "front/deliver/job_delivery.h"
#include "front/modes/command_mode.h"
#include "front/modes/list_mode.h"
#include "front/modes/prepared_run.h"
#include "front/modes/run_mode.h"
#include "front/modes/version_mode.h"
#include "front/modes/window_mode.h"
#include "front/options/options.h"
#include "front/run/failure.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"

namespace sheafcast {
namespace {

// The window for a person. A file it cannot read is explained in the window,
// which stays; any other refusal before it shows goes to an alert box too.
int RunWindowMode(const Options& o, const SignalWatch& signals, const RunDeadline& deadline) {
  std::optional<PreparedRun> run;
  std::optional<JobDelivery> delivery;
  std::optional<WindowDocuments> documents;
  Options shown = o;  // its pdf the document the window shows
  try {
    run.emplace(o, signals, deadline, PreparedRun::ForTheWindow{});
    documents.emplace(shown, *run, signals, deadline);
    documents->OpenFirst(o.passwordFile);
    delivery.emplace(shown, run->opened, run->temp, signals, deadline);
  } catch (const Failure& e) {
    std::cerr << "sheafcast: " << sheafexchange::Printable(e.what()) << std::endl;
    ShowRefusalInAlert(e.what(), signals);
    return e.code;
  }
  const bool delivered = RunWindow(shown, *run, *delivery, *documents, signals);
  // A session that never showed a document ends as the refusal of its file does.
  return delivered && !documents->NoneShown() ? kExitSuccess : kExitFailure;
}

int Run(int argc, char** argv, const SignalWatch& signals) {
  const std::optional<Options> parsed = ParseOptions(argc, argv);
  if (!parsed) return kExitSuccess;  // --help
  const Options& o = *parsed;
  if (o.version) {
    PrintVersion(std::cout);
    return kExitSuccess;
  }
  // The Wine launcher's one note (a user's Wine being prepared) is not a result.
  if (o.quiet) setenv("SHEAFCAST_QUIET", "1", 1);
  const RunDeadline deadline(o.timeoutSeconds);
  if (o.listPrinters) {
    ListPrinters(std::cout, o.json, signals, deadline);
    return kExitSuccess;
  }
  const RunMode mode = ChooseMode(o, std::getenv("DISPLAY"));
  if (mode == RunMode::Window) return RunWindowMode(o, signals, deadline);
  PreparedRun run(o, mode, signals, deadline);
  if (mode == RunMode::List) {
    RunList(o, run, signals);
    return kExitSuccess;
  }
  JobDelivery delivery(o, run.opened, run.temp, signals, deadline);
  RunCommand(o, run, delivery, signals);
  return kExitSuccess;
}

}  // namespace
}  // namespace sheafcast

int main(int argc, char** argv) {
  using namespace sheafcast;
  try {
    const SignalWatch signals;
    return Run(argc, argv, signals);
  } catch (const Interrupted& i) {
    std::cout.flush();
    return kExitSignalBase + i.signal;
  } catch (const Failure& e) {
    std::cerr << "sheafcast: " << sheafexchange::Printable(e.what()) << std::endl;
    return e.code;
  } catch (const std::exception& e) {  // the PDF library's, or memory
    std::cerr << "sheafcast: " << sheafexchange::Printable(e.what()) << std::endl;
    return kExitFailure;
  }
}
