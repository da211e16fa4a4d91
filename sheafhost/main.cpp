// sheafhost: runs the plug-in the way the viewer does. It loads the module,
// opens a document, selects bookmarks in the (imagined) bookmarks pane,
// chooses Extensions > &Sheafcast, and reports what the module did.
#include <windows.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"
#include "exchange/host_invocation.h"
#include "exchange/printable.h"
#include "plugin/abi/menu_names.h"
#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/hidden_trace_viewer.h"
#include "sheafhost/lib/dialog_answer.h"
#include "sheafhost/lib/document_file.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/job_report.h"
#include "sheafhost/lib/program_paths.h"
#include "sheafhost/lib/preview_run.h"
#include "sheafhost/lib/report.h"
#include "sheafhost/lib/run_command.h"
#include "sheafhost/lib/unseen_confirmation.h"
#include "sheafhost/window/alert_box.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/window_mode.h"

namespace {

using sheafexchange::Printable;
using sheafhost::Host;
using sheafhost::BesideThisProgram;

// One line, whatever a title in the message holds.
int Fail(const std::string& message, int code = sheafexchange::kHostExitUsage) {
  std::cerr << sheafexchange::kHostLinePrefix << Printable(message) << "\n";
  return code;
}

// The viewer's main window, so that the dialog has an owner to centre over.
HWND CreateMainWindow(const std::string& title) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "SheafhostMain";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 80, 60, 900, 640, nullptr,
                           nullptr, wc.hInstance, nullptr);
  if (w != nullptr) {
    ShowWindow(w, SW_SHOWNORMAL);
    SetForegroundWindow(w);
    SetActiveWindow(w);
  }
  return w;
}

// A trace viewer started for the run, closed when the run ends.
class TraceViewerProcess {
 public:
  bool Start() {
    std::string command = "\"" + BesideThisProgram("traceviewer.exe") + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &m_process))
      return false;
    for (int i = 0; i < 500 && FindWindowA(kTraceViewerClass, nullptr) == nullptr; ++i) Sleep(10);
    return FindWindowA(kTraceViewerClass, nullptr) != nullptr;
  }
  ~TraceViewerProcess() {
    if (m_process.hProcess == nullptr) return;
    if (HWND w = FindWindowA(kTraceViewerClass, nullptr)) PostMessageA(w, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_process.hProcess, 5000);
    CloseHandle(m_process.hProcess);
    CloseHandle(m_process.hThread);
  }

 private:
  PROCESS_INFORMATION m_process = {};
};

// Each bookmark selected alone, depth first, from the view the document
// opened with: the pages the module's command prints for it, the dialog
// answered OK. The confirmation is answered before any window of it is made
// (the dialog is not what is asked for, and its windows were nearly all the
// cost); a module that asks for it in another way gets it answered on screen.
// With no trace viewer open, the module's look-ups of one are answered
// "none" without a round trip to Wine's server each.
std::vector<sheafexchange::AloneRange> AloneRanges(Host& host, const std::string& module) {
  sheafhost::ViewerModel& viewer = host.Viewer();
  const HMODULE loaded = GetModuleHandleA(module.c_str());
  sheafhost::UnseenConfirmation unseen(loaded);
  const sheafhost::HiddenTraceViewer noViewer(loaded, sheafhost::HiddenTraceViewer::When::NoneIsOpen);
  std::vector<sheafexchange::AloneRange> ranges;
  ranges.reserve(size_t(viewer.BookmarkCount()));
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  for (int i = 0; i < viewer.BookmarkCount(); ++i) {
    viewer.Select({i});
    viewer.SetCurrentPage(0);
    const size_t before = viewer.Jobs().size();
    if (unseen.Active()) host.Execute(kPrintItemName);
    else sheafhost::RunPrintCommand(host, options);
    const std::vector<sheafhost::PrintJob>& jobs = viewer.Jobs();
    ranges.push_back(jobs.size() > before ? sheafhost::AloneRangeOf(&jobs[before], &jobs.back())
                                          : sheafhost::AloneRangeOf(nullptr, nullptr));
  }
  return ranges;
}

int Run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what(), sheafexchange::kHostExitFailure);
  }
}

namespace {

int Run(int argc, char** argv) {
  CLI::App app{"Runs the Sheafcast module as the viewer would."};
  app.name("sheafhost");
  std::string module = BesideThisProgram("Sheafcast.api");
  std::string document, jobsOut, title;
  std::vector<std::string> selection;
  bool list = false, yes = false, no = false, about = false, trace = false, loadingOnly = false, verbose = false,
       noJobsTable = false, alone = false;
  // The options the front gives are named in exchange/host_invocation.h; the rest are for tests and people.
  app.add_option("--module", module, "the plug-in module to load");
  app.add_option(sheafexchange::kHostDocument, document, "document description (JSON) to open as the active document");
  app.add_option("--title", title, "the document's name, as reports show it (default: the --document path)");
  app.add_option("--select", selection,
                 "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\"); repeat in order")
      ->allow_extra_args(false);
  app.add_flag("--list", list, "print the document's bookmarks with their positions and pages, and stop");
  auto* yesFlag = app.add_flag(sheafexchange::kHostYes, yes, "answer the confirmation dialog with OK");
  app.add_flag(sheafexchange::kHostNo, no, "answer the confirmation dialog with Cancel")->excludes(yesFlag);
  app.add_flag("--about", about, "choose the About item too");
  app.add_flag(sheafexchange::kHostTrace, trace, "start a trace viewer for the run");
  app.add_flag("--loading-only", loadingOnly, "load the module, report, and stop");
  app.add_flag("--verbose", verbose, "also print every host call the module made");
  app.add_option(sheafexchange::kHostJobsOut, jobsOut, "write the submitted print jobs to this file (JSON)");
  app.add_flag(sheafexchange::kHostNoJobsTable, noJobsTable, "leave out the table of jobs (a caller prints its own)");
  app.add_flag(sheafexchange::kHostAlone, alone,
               "instead of the selection, print each bookmark selected alone (dialog answered OK) and write the "
               "pages of each to --jobs-out as \"alone\"");
  sheafwindow::WindowModeOptions windowMode;
  sheafwindow::AddWindowModeOptions(app, windowMode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + " (see --help)");
  }
  if (alone && (document.empty() || jobsOut.empty())) return Fail("--alone needs --document and --jobs-out");
  const bool scripted = yes || no || alone;

  Host host;
  sheafhost::ViewerModel& viewer = host.Viewer();
  sheafexchange::DocumentDescription description;
  if (!document.empty()) {
    try {
      description = sheafhost::ReadDocumentFile(document);
    } catch (const sheafhost::DocumentError& e) {
      return Fail(e.what());
    }
    sheafhost::OpenDocument(viewer, description);
    selection.insert(selection.begin(), description.select.begin(), description.select.end());
    if (title.empty()) title = description.title;
  }
  if (title.empty()) title = document;
  if (list) {
    if (document.empty()) return Fail("--list needs --document");
    sheafhost::ListBookmarks(description, std::cout);
    return sheafexchange::kHostExitSuccess;
  }
  std::cout << std::unitbuf;  // in step with a trace viewer writing to the same terminal
  const sheafexchange::BookmarkTree tree(description.bookmarks);
  for (const std::string& s : selection) {
    if (document.empty()) return Fail("--select needs --document");
    try {
      viewer.AddToSelection(tree.Find(s));
    } catch (const sheafexchange::ExchangeError& e) {
      return Fail(e.what());
    }
  }

  if (windowMode.window) {
    if (scripted || about || loadingOnly)
      return Fail("--window is for a person: not with --yes, --no, --alone, --about or --loading-only");
    sheafwindow::ViewerWindowOptions options;
    options.title = document.empty() ? "" : title;
    options.pagesDir = windowMode.pagesDir;
    options.jobsOut = jobsOut;
    options.jobsWhere = windowMode.jobsWhere;
    options.deliveryAnswers = windowMode.deliveryAnswers;
    options.trace = trace;
    options.pageLabels = description.labels;
    std::string error;
    if (!windowMode.printers.empty() && !sheafwindow::ReadPrintersFile(windowMode.printers, &options.printers, &error))
      return Fail(error);
    const int code = sheafwindow::RunWindowMode(host, module, options, &error);
    return code == sheafexchange::kHostExitSuccess ? code : Fail(error, code);
  }

  HWND mainWindow = loadingOnly ? nullptr : CreateMainWindow("sheafhost - " + (document.empty() ? "no document" : title));
  // No window means no dialog either: a run that reported no dialog would pass for a Cancel.
  if (!loadingOnly && mainWindow == nullptr) {
    const char* display = std::getenv("DISPLAY");
    return Fail(std::string("cannot open display ") + (display != nullptr ? display : "(none)"),
                sheafexchange::kHostExitFailure);
  }
  host.Module().SetMainWindow(mainWindow);

  std::unique_ptr<TraceViewerProcess> traceViewer;
  if (trace) {
    traceViewer = std::make_unique<TraceViewerProcess>();
    if (!traceViewer->Start()) return Fail("the trace viewer did not start", sheafexchange::kHostExitFailure);
  }

  std::string error;
  if (!host.LoadModule(module, &error)) return Fail(error, sheafexchange::kHostExitFailure);
  std::string failedStep;
  const bool loaded = host.RunLoading(&failedStep);
  if (verbose || loadingOnly || !loaded) sheafhost::ReportLoading(host, std::cout);
  if (!loaded) return Fail("the module refused to load (" + failedStep + ")", sheafexchange::kHostExitFailure);
  std::cout << "Loaded " << module << ".\n";
  if (verbose || loadingOnly) sheafhost::ReportMenus(host, std::cout);
  if (loadingOnly) return sheafexchange::kHostExitSuccess;

  viewer.OnAlert([&](const std::string& text) {
    std::cout << "Alert: " << Printable(text) << "\n";
    if (!scripted) sheafwindow::ShowAlert(GetActiveWindow(), "sheafhost", sheafwindow::FromSystemCodePage(text));
  });

  if (about) host.Choose(kAboutItemName);

  if (!document.empty()) {
    std::cout << "Document: " << Printable(title) << ", " << viewer.PageCount() << " pages, "
              << viewer.BookmarkCount() << " bookmarks.\n";
    if (!alone) {
      std::cout << "Selected: " << viewer.Selection().size();
      bool first = true;
      for (int i : viewer.Selection()) {
        std::cout << (first ? " - " : ", ") << tree.PositionOf(i) << " \"" << Printable(viewer.BookmarkAt(i).title)
                  << "\"";
        first = false;
      }
      std::cout << "\n";
    }
  } else {
    std::cout << "No document is open.\n";
  }

  std::vector<sheafexchange::AloneRange> aloneRanges;
  sheafhost::DialogSeen dialog;
  const bool enabled = host.IsEnabled(kPrintItemName);
  std::cout << "Extensions > &Sheafcast is " << (enabled ? "enabled" : "disabled") << ".\n";
  if (alone) {
    // The record of every call is for --verbose: a command per bookmark need not format thousands.
    if (!verbose) host.Switches().recording = false;
    if (enabled) aloneRanges = AloneRanges(host, module);
    int printing = 0;
    for (const sheafexchange::AloneRange& r : aloneRanges) printing += r.first >= 0;
    std::cout << "Alone: " << aloneRanges.size() << " bookmarks, " << printing << " of them print pages.\n";
  } else if (enabled && scripted) {
    sheafhost::CommandOptions options;
    options.answer = yes ? IDOK : IDCANCEL;
    options.onlyWhenEnabled = false;  // asked just above, as the viewer does once before the menu shows
    options.onShown = [&](HWND box) {
      std::cout << "Dialog: " << Printable(sheafhost::DialogMessage(box)) << " -> " << (yes ? "OK" : "Cancel")
                << "\n";
    };
    dialog = sheafhost::RunPrintCommand(host, options).dialog;
  } else if (enabled) {
    host.Execute(kPrintItemName);  // the user answers
  }

  if (!noJobsTable && !alone) sheafhost::ReportJobs(host, std::cout);
  if (verbose) {
    std::cout << "Host calls:\n";
    for (const sheafhost::Call& c : host.Log().Calls())
      std::cout << "  " << Printable(c.Text()) << (c.result.empty() ? "" : " -> " + Printable(c.result)) << "\n";
  }

  if (!jobsOut.empty()) {
    // --alone reports its ranges only: its commands' jobs are the means, not the result.
    sheafexchange::JobReport report = sheafhost::BuildJobReport(
        alone ? std::vector<sheafhost::PrintJob>{} : viewer.Jobs(), viewer.Alerts(), dialog);
    report.alone = aloneRanges;
    if (!sheafhost::WriteWholeFile(jobsOut, sheafexchange::ToJson(report))) return Fail("cannot write " + jobsOut, sheafexchange::kHostExitFailure);
  }
  if (mainWindow) DestroyWindow(mainWindow);
  return sheafexchange::kHostExitSuccess;
}

}  // namespace
