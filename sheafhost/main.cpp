// sheafhost: runs the plug-in the way the viewer does. It loads the module,
// opens a document, selects bookmarks in the (imagined) bookmarks pane,
// chooses Extensions > &Sheafcast, and reports what the module did.
//
// The options choose the kind of run once (host_options.h); each kind is one
// function below. Every refusal ends in main, in one line.
#include <windows.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"
#include "exchange/host_invocation.h"
#include "exchange/job_lines.h"
#include "exchange/printable.h"
#include "plugin/abi/menu_names.h"
#include "sheafhost/host_options.h"
#include "sheafhost/lib/dialog_answer.h"
#include "sheafhost/lib/document_file.h"
#include "sheafhost/lib/hidden_trace_viewer.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/job_report.h"
#include "sheafhost/lib/preview_run.h"
#include "sheafhost/lib/report.h"
#include "sheafhost/lib/run_command.h"
#include "sheafhost/lib/trace_viewer_process.h"
#include "sheafhost/lib/unseen_confirmation.h"
#include "sheafhost/window/alert_box.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/window_mode.h"

namespace {

using sheafexchange::kHostExitFailure;
using sheafexchange::kHostExitSuccess;
using sheafexchange::Printable;
using sheafhost::Host;
using sheafhost::HostOptions;
using sheafhost::Refusal;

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
  HWND w = CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 80, 60, 900, 640, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (w != nullptr) {
    ShowWindow(w, SW_SHOWNORMAL);
    SetForegroundWindow(w);
    SetActiveWindow(w);
  }
  return w;
}

// The document of --document, open in the viewer, and the name reports show.
struct OpenedDocument {
  bool open = false;
  sheafexchange::DocumentDescription description;
  std::string title;
};

OpenedDocument OpenDocument(sheafhost::ViewerModel& viewer, const HostOptions& o) {
  OpenedDocument opened;
  if (!o.document.empty()) {
    try {
      opened.description = sheafhost::ReadDocumentFile(o.document);
    } catch (const sheafhost::DocumentError& e) {
      throw Refusal(e.what());
    }
    sheafhost::OpenDocument(viewer, opened.description);
    opened.open = true;
  }
  opened.title = !o.title.empty() ? o.title : !opened.description.title.empty() ? opened.description.title : o.document;
  return opened;
}

// The document's own selection, then --select's, in order.
void SelectBookmarks(sheafhost::ViewerModel& viewer, const HostOptions& o, const OpenedDocument& document) {
  std::vector<std::string> selection = document.description.select;
  selection.insert(selection.end(), o.selection.begin(), o.selection.end());
  const sheafexchange::BookmarkTree tree(document.description.bookmarks);
  for (const std::string& s : selection) {
    if (!document.open) throw Refusal("--select needs --document");
    try {
      viewer.AddToSelection(tree.Find(s));
    } catch (const sheafexchange::ExchangeError& e) {
      throw Refusal(e.what());
    }
  }
}

// The viewer as a run without the window has it: a main window for the
// dialog to own (none for --loading-only: no window, no dialog), a trace
// viewer when asked for, the module loaded and its loading reported.
class LoadedViewer {
 public:
  LoadedViewer(Host& host, const HostOptions& o, const std::string& title) {
    if (!o.loadingOnly) {
      m_mainWindow = CreateMainWindow("sheafhost - " + (o.document.empty() ? "no document" : title));
      // No window means no dialog either: a run that reported no dialog would pass for a Cancel.
      if (m_mainWindow == nullptr) {
        const char* display = std::getenv("DISPLAY");
        throw Refusal(std::string("cannot open display ") + (display != nullptr ? display : "(none)"),
                      kHostExitFailure);
      }
    }
    host.Module().SetMainWindow(m_mainWindow);
    if (o.trace) {
      m_traceViewer = std::make_unique<sheafhost::TraceViewerProcess>();
      if (!m_traceViewer->Start()) throw Refusal("the trace viewer did not start", kHostExitFailure);
    }
    std::string error;
    if (!host.LoadModule(o.module, &error)) throw Refusal(error, kHostExitFailure);
    std::string failedStep;
    const bool loaded = host.RunLoading(&failedStep);
    if (o.verbose || o.loadingOnly || !loaded) sheafhost::ReportLoading(host, std::cout);
    if (!loaded) throw Refusal("the module refused to load (" + failedStep + ")", kHostExitFailure);
    std::cout << "Loaded " << o.module << ".\n";
    if (o.verbose || o.loadingOnly) sheafhost::ReportMenus(host, std::cout);
  }
  ~LoadedViewer() {
    if (m_mainWindow != nullptr) DestroyWindow(m_mainWindow);
  }
  LoadedViewer(const LoadedViewer&) = delete;
  LoadedViewer& operator=(const LoadedViewer&) = delete;

 private:
  std::unique_ptr<sheafhost::TraceViewerProcess> m_traceViewer;
  HWND m_mainWindow = nullptr;
};

// What a run says before its command: alerts passed on (and shown to a
// person), About chosen when asked for, the document and its selection.
// Answers whether Extensions > &Sheafcast is enabled.
bool StartCommand(Host& host, const HostOptions& o, const OpenedDocument& document) {
  sheafhost::ViewerModel& viewer = host.Viewer();
  viewer.OnAlert([scripted = o.Scripted()](const std::string& text) {
    std::cout << sheafexchange::FittedLine("Alert: " + Printable(text)) << "\n";
    if (!scripted) sheafwindow::ShowAlert(GetActiveWindow(), "sheafhost", sheafwindow::FromSystemCodePage(text));
  });
  if (o.about) host.Choose(kAboutItemName);
  if (document.open) {
    std::cout << sheafexchange::FittedLine("Document: " + Printable(document.title) + ", " +
                                           std::to_string(viewer.PageCount()) + " pages, " +
                                           std::to_string(viewer.BookmarkCount()) + " bookmarks.")
              << "\n";
    if (!o.alone) {
      const sheafexchange::BookmarkTree tree(document.description.bookmarks);
      // A selection of thousands is named up to the line's length, then counted.
      const std::vector<int>& selection = viewer.Selection();
      std::string line = "Selected: " + std::to_string(selection.size());
      size_t named = 0;
      for (; named < selection.size() && line.size() < sheafexchange::kMaxLineBytes / 2; ++named) {
        const int i = selection[named];
        line += (named == 0 ? " - " : ", ") + tree.PositionOf(i) + " \"" + Printable(viewer.BookmarkAt(i).title) + "\"";
      }
      if (named < selection.size()) line += ", ... (" + std::to_string(selection.size() - named) + " more)";
      std::cout << sheafexchange::FittedLine(line) << "\n";
    }
  } else {
    std::cout << "No document is open.\n";
  }
  const bool enabled = host.IsEnabled(kPrintItemName);
  std::cout << "Extensions > &Sheafcast is " << (enabled ? "enabled" : "disabled") << ".\n";
  return enabled;
}

// What a run says after its command: the table of jobs, every host call
// (--verbose), and the job report (--jobs-out). --alone reports its ranges
// only: its commands' jobs are the means, not the result.
int FinishCommand(Host& host, const HostOptions& o, const sheafhost::DialogSeen& dialog,
                  const std::vector<sheafexchange::AloneRange>& aloneRanges) {
  if (!o.noJobsTable && !o.alone) sheafhost::ReportJobs(host, std::cout);
  if (o.verbose) {
    std::cout << "Host calls:\n";
    for (const sheafhost::Call& c : host.Log().Calls())
      std::cout << "  " << Printable(c.Text()) << (c.result.empty() ? "" : " -> " + Printable(c.result)) << "\n";
  }
  if (!o.jobsOut.empty()) {
    const sheafhost::ViewerModel& viewer = host.Viewer();
    sheafexchange::JobReport report = sheafhost::BuildJobReport(
        o.alone ? std::vector<sheafhost::PrintJob>{} : viewer.Jobs(), viewer.Alerts(), dialog);
    report.alone = aloneRanges;
    if (!sheafhost::WriteWholeFile(o.jobsOut, sheafexchange::ToJson(report)))
      throw Refusal("cannot write " + o.jobsOut, kHostExitFailure);
  }
  return kHostExitSuccess;
}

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

// --list
int ListMode(const OpenedDocument& document) {
  sheafhost::ListBookmarks(document.description, std::cout);
  return kHostExitSuccess;
}

// --window
int WindowMode(Host& host, const HostOptions& o, const OpenedDocument& document) {
  sheafwindow::ViewerWindowOptions options;
  options.title = o.document.empty() ? "" : document.title;
  options.pagesDir = o.windowMode.pagesDir;
  options.jobsOut = o.jobsOut;
  options.jobsWhere = o.windowMode.jobsWhere;
  options.deliveryAnswers = o.windowMode.deliveryAnswers;
  options.trace = o.trace;
  options.pageLabels = document.description.labels;
  options.viewOnly = o.windowMode.viewOnly;
  options.openAtStart = o.windowMode.open;
  options.printersFile = o.windowMode.printers;
  std::string error;
  const int code = sheafwindow::RunWindowMode(host, o.module, options, &error);
  if (code != kHostExitSuccess) throw Refusal(error, code);
  return code;
}

// --loading-only
int LoadingOnlyMode(Host& host, const HostOptions& o, const OpenedDocument& document) {
  const LoadedViewer viewer(host, o, document.title);
  return kHostExitSuccess;
}

// --alone
int AloneMode(Host& host, const HostOptions& o, const OpenedDocument& document) {
  const LoadedViewer viewer(host, o, document.title);
  const bool enabled = StartCommand(host, o, document);
  // The record of every call is for --verbose: a command per bookmark need not format thousands.
  if (!o.verbose) host.Switches().recording = false;
  std::vector<sheafexchange::AloneRange> ranges;
  if (enabled) ranges = AloneRanges(host, o.module);
  int printing = 0;
  for (const sheafexchange::AloneRange& r : ranges) printing += r.first >= 0;
  std::cout << "Alone: " << ranges.size() << " bookmarks, " << printing << " of them print pages.\n";
  return FinishCommand(host, o, {}, ranges);
}

// One print command: its dialog answered by --yes or --no, or by the person.
int CommandMode(Host& host, const HostOptions& o, const OpenedDocument& document) {
  const LoadedViewer viewer(host, o, document.title);
  sheafhost::DialogSeen dialog;
  const bool enabled = StartCommand(host, o, document);
  if (enabled && o.Scripted()) {
    sheafhost::CommandOptions options;
    options.answer = o.yes ? IDOK : IDCANCEL;
    options.onlyWhenEnabled = false;  // asked just above, as the viewer does once before the menu shows
    options.onShown = [&o](HWND box) {
      std::cout << "Dialog: " << Printable(sheafhost::DialogMessage(box)) << " -> " << (o.yes ? "OK" : "Cancel")
                << "\n";
    };
    dialog = sheafhost::RunPrintCommand(host, options).dialog;
  } else if (enabled) {
    host.Execute(kPrintItemName);  // the user answers
  }
  return FinishCommand(host, o, dialog, {});
}

int Run(int argc, char** argv) {
  CLI::App app{"Runs the Sheafcast module as the viewer would."};
  app.name("sheafhost");
  HostOptions o;
  sheafhost::DeclareHostOptions(app, o);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + " (see --help)");
  }
  const sheafhost::RunKind kind = sheafhost::ChooseRunKind(o);
  if (kind == sheafhost::RunKind::Alert) {  // no module, no document: the refusal, for the person
    sheafwindow::ShowAlert(nullptr, "Sheafcast", sheafwindow::Wide(o.alert));
    return sheafexchange::kHostExitSuccess;
  }
  Host host;
  const OpenedDocument document = OpenDocument(host.Viewer(), o);
  if (kind == sheafhost::RunKind::List) return ListMode(document);  // the document's own selection aside
  std::cout << std::unitbuf;  // in step with a trace viewer writing to the same terminal
  SelectBookmarks(host.Viewer(), o, document);
  switch (kind) {
    case sheafhost::RunKind::Window: return WindowMode(host, o, document);
    case sheafhost::RunKind::LoadingOnly: return LoadingOnlyMode(host, o, document);
    case sheafhost::RunKind::Alone: return AloneMode(host, o, document);
    default: return CommandMode(host, o, document);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const Refusal& e) {
    return Fail(e.what(), e.code);
  } catch (const std::exception& e) {
    return Fail(e.what(), kHostExitFailure);
  }
}
