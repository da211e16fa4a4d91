// sheafhost: runs the plug-in the way the viewer does. It loads the module,
// opens a document, selects bookmarks in the (imagined) bookmarks pane,
// chooses Extensions > &Sheafcast, and reports what the module did.
#include <windows.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "diag/trace_viewer.h"
#include "sheafhost/lib/dialog_answerer.h"
#include "sheafhost/lib/document_file.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/report.h"

namespace {

using sheafhost::BesideThisProgram;
using sheafhost::Host;

int Fail(const std::string& message, int code = 2) {
  std::cerr << "sheafhost: " << message << "\n";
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

bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the Sheafcast module as the viewer would."};
  app.name("sheafhost");
  std::string module = BesideThisProgram("Sheafcast.api");
  std::string document, jobsOut, title;
  std::vector<std::string> selection;
  bool list = false, yes = false, no = false, about = false, trace = false, loadingOnly = false, verbose = false,
       noJobsTable = false;
  app.add_option("--module", module, "the plug-in module to load");
  app.add_option("--document", document, "document description (JSON) to open as the active document");
  app.add_option("--title", title, "the document's name, as reports show it (default: the --document path)");
  app.add_option("--select", selection,
                 "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\"); repeat in order")
      ->allow_extra_args(false);
  app.add_flag("--list", list, "print the document's bookmarks with their positions and pages, and stop");
  auto* yesFlag = app.add_flag("--yes", yes, "answer the confirmation dialog with OK");
  app.add_flag("--no", no, "answer the confirmation dialog with Cancel")->excludes(yesFlag);
  app.add_flag("--about", about, "choose the About item too");
  app.add_flag("--trace", trace, "start a trace viewer for the run");
  app.add_flag("--loading-only", loadingOnly, "load the module, report, and stop");
  app.add_flag("--verbose", verbose, "also print every host call the module made");
  app.add_option("--jobs-out", jobsOut, "write the submitted print jobs to this file (JSON)");
  app.add_flag("--no-jobs-table", noJobsTable, "leave out the table of jobs (a caller prints its own)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + " (see --help)");
  }
  const bool scripted = yes || no;
  std::cout << std::unitbuf;  // in step with a trace viewer writing to the same terminal

  Host host;
  try {
    if (!document.empty()) {
      const sheafhost::DocumentFile file = sheafhost::OpenDocumentFile(host, document);
      selection.insert(selection.begin(), file.select.begin(), file.select.end());
      if (title.empty()) title = file.title;
    }
  } catch (const sheafhost::DocumentError& e) {
    return Fail(e.what());
  }
  if (title.empty()) title = document;
  if (list) {
    if (document.empty()) return Fail("--list needs --document");
    sheafhost::ListBookmarks(host, std::cout);
    return 0;
  }
  try {
    for (const std::string& s : selection) {
      if (document.empty()) return Fail("--select needs --document");
      host.selection.push_back(sheafhost::FindBookmark(host, s));
    }
  } catch (const sheafhost::DocumentError& e) {
    return Fail(e.what());
  }

  HWND mainWindow = loadingOnly ? nullptr : CreateMainWindow("sheafhost - " + (document.empty() ? "no document" : title));
  host.windowsData[0] = ASUns32(reinterpret_cast<uintptr_t>(mainWindow));

  std::unique_ptr<TraceViewerProcess> viewer;
  if (trace) {
    viewer = std::make_unique<TraceViewerProcess>();
    if (!viewer->Start()) return Fail("the trace viewer did not start", 1);
  }

  std::string error;
  if (!host.LoadModule(module, &error)) return Fail(error, 1);
  std::string failedStep;
  const bool loaded = host.RunLoading(&failedStep);
  if (verbose || loadingOnly || !loaded) sheafhost::ReportLoading(host, std::cout);
  if (!loaded) return Fail("the module refused to load (" + failedStep + ")", 1);
  std::cout << "Loaded " << module << ".\n";
  if (verbose || loadingOnly) sheafhost::ReportMenus(host, std::cout);
  if (loadingOnly) return 0;

  host.onAlert = [&](const std::string& text) {
    std::cout << "Alert: " << text << "\n";
    if (!scripted) MessageBoxA(GetActiveWindow(), text.c_str(), "sheafhost", MB_OK | MB_ICONINFORMATION);
  };

  if (about) host.Choose("ADBE:AboutSheafcast");

  if (!document.empty()) {
    std::cout << "Document: " << title << ", " << host.pageCount << " pages, " << host.bookmarks.size()
              << " bookmarks.\n";
    std::cout << "Selected: " << host.selection.size();
    for (int i : host.selection)
      std::cout << (i == host.selection.front() ? " - " : ", ") << sheafhost::PositionOf(host, i) << " \""
                << host.bookmarks[i].title << "\"";
    std::cout << "\n";
  } else {
    std::cout << "No document is open.\n";
  }

  std::string dialogText, dialogAnswer = "none";
  std::unique_ptr<sheafhost::DialogAnswerer> answerer;
  if (scripted) {
    answerer = std::make_unique<sheafhost::DialogAnswerer>([&](HWND dialog) {
      char text[512] = {};
      GetDlgItemTextA(dialog, 1000, text, sizeof text);
      dialogText = text;
      dialogAnswer = yes ? "OK" : "Cancel";
      std::cout << "Dialog: " << dialogText << " -> " << dialogAnswer << "\n";
      sheafhost::ClickButton(dialog, yes ? IDOK : IDCANCEL);
    });
  }

  const bool enabled = host.IsEnabled("ADBE:Sheafcast");
  std::cout << "Extensions > &Sheafcast is " << (enabled ? "enabled" : "disabled") << ".\n";
  if (enabled) host.Execute("ADBE:Sheafcast");
  answerer.reset();

  if (!noJobsTable) sheafhost::ReportJobs(host, std::cout);
  if (verbose) {
    std::cout << "Host calls:\n";
    for (const sheafhost::Call& c : host.calls)
      std::cout << "  " << c.Text() << (c.result.empty() ? "" : " -> " + c.result) << "\n";
  }

  if (!jobsOut.empty()) {
    nlohmann::json out = {{"jobs", nlohmann::json::array()}, {"alerts", host.alerts}, {"dialog", dialogText},
                          {"answer", dialogAnswer}};
    for (const sheafhost::PrintJob& j : host.jobs)
      out["jobs"].push_back({{"first", j.first}, {"last", j.last}, {"psLevel", j.psLevel},
                             {"binaryOK", j.binaryOK}, {"shrinkToFit", j.shrinkToFit}});
    if (!WriteWhole(jobsOut, out.dump(2) + "\n")) return Fail("cannot write " + jobsOut, 1);
  }
  if (mainWindow) DestroyWindow(mainWindow);
  return 0;
}
