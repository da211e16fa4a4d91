// Figures, not a test: the print command over 10,000 selected bookmarks in a
// 100,000-page document, and the cost of one availability query with and
// without a trace viewer. Run with scripts/bench.sh.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "diag/trace_viewer.h"
#include "sheafhost/lib/dialog_answerer.h"
#include "sheafhost/lib/host.h"
#include "tests/plugin/trace_viewer_window.h"

namespace {

double Now() {
  static LARGE_INTEGER f = [] {
    LARGE_INTEGER q;
    QueryPerformanceFrequency(&q);
    return q;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / double(f.QuadPart);
}

std::string ModulePath() { return sheafhost::BesideThisProgram("Sheafcast.api"); }

void PrintCommand(int bookmarks, int pages) {
  sheafhost::Host host;
  if (!host.LoadModule(ModulePath(), nullptr) || !host.RunLoading()) {
    std::printf("module did not load\n");
    return;
  }
  host.OpenDocument(pages);
  const int step = pages / bookmarks;
  for (int i = 0; i < bookmarks; ++i) host.selection.push_back(host.AddBookmark("b", i * step));
  host.recording = false;
  host.callCount = 0;
  host.timing = true;

  double dialogShown = 0, hostBefore = 0;
  sheafhost::DialogAnswerer answerer(
      [&](HWND d) {
        dialogShown = Now();
        hostBefore = host.hostSeconds;
        SendMessageA(d, WM_COMMAND, IDOK, 0);  // answered at once, so the wait for the user is not counted
      },
      1);
  const double t0 = Now();
  host.Execute("ADBE:Sheafcast");
  const double t1 = Now();
  const double loop = t1 - (dialogShown > 0 ? dialogShown : t0);
  std::printf("print command: %d bookmarks, %d pages, %zu jobs\n", bookmarks, pages, host.jobs.size());
  std::printf("  whole command           %8.1f ms (dialog included)\n", (t1 - t0) * 1e3);
  const double hostSide = host.hostSeconds - hostBefore;
  std::printf("  after the dialog        %8.1f ms, %.2f us per bookmark\n", loop * 1e3, loop * 1e6 / bookmarks);
  std::printf("    of which this host    %8.1f ms, %.2f us per bookmark\n", hostSide * 1e3,
              hostSide * 1e6 / bookmarks);
  std::printf("    the plug-in's own     %8.1f ms, %.2f us per bookmark (its trace lookups included)\n",
              (loop - hostSide) * 1e3, (loop - hostSide) * 1e6 / bookmarks);
  std::printf("  host calls              %8zu, %.1f per bookmark\n", host.callCount,
              double(host.callCount) / bookmarks);
}

void AvailabilityQuery(bool withViewer) {
  sheafhost::Host host;
  if (!host.LoadModule(ModulePath(), nullptr) || !host.RunLoading()) return;
  host.OpenDocument(10);
  host.recording = false;

  std::atomic<HWND> window{nullptr};
  std::atomic<bool> stop{false};
  std::thread viewer;
  if (withViewer) {
    viewer = std::thread([&] {
      TestTraceViewer v(0);
      window = v.Window();
      while (!stop) {
        PumpMessages(5);
        if (GetWindowTextLengthA(GetDlgItem(v.Window(), kTraceViewerEditControl)) > 16000)
          SetDlgItemTextA(v.Window(), kTraceViewerEditControl, "");
      }
    });
    while (window.load() == nullptr) Sleep(1);
  }
  const int n = 2000;
  const double t0 = Now();
  for (int i = 0; i < n; ++i) host.IsEnabled("ADBE:Sheafcast");
  const double t1 = Now();
  std::printf("availability query %-22s %8.2f us each (%d queries)\n",
              withViewer ? "with a trace viewer:" : "without a viewer:", (t1 - t0) * 1e6 / n, n);
  stop = true;
  if (viewer.joinable()) viewer.join();
}

// What one trace point costs without a viewer: the window lookup alone.
void WindowLookup() {
  const int n = 2000;
  const double t0 = Now();
  for (int i = 0; i < n; ++i) FindWindowA(kTraceViewerClass, nullptr);
  std::printf("one FindWindowA lookup (no viewer)         %8.2f us\n", (Now() - t0) * 1e6 / n);
}

}  // namespace

int main() {
  WindowLookup();
  PrintCommand(10000, 100000);
  AvailabilityQuery(false);
  AvailabilityQuery(true);
  return 0;
}
