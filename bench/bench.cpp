// Figures, not a test: the print command over 10,000 selected bookmarks in a
// 100,000-page document, and the cost of one availability query with and
// without a trace viewer. Run with scripts/bench.sh.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/program_paths.h"
#include "sheafhost/lib/run_command.h"
#include "tests/kit/trace_viewer_window.h"
#include "tests/kit/windows.h"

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

using sheafhost::ModulePath;

// Adds up the time spent on the host's side of the module's calls, so that
// it can be taken away from the command's time.
class HostSideTimer : public sheafhost::CallObserver {
 public:
  void Entered() override { m_start = Now(); }
  void Left() override { m_seconds += Now() - m_start; }
  double Seconds() const { return m_seconds; }

 private:
  double m_start = 0, m_seconds = 0;
};

void PrintCommand(int bookmarks, int pages) {
  sheafhost::Host host;
  if (!host.LoadModule(ModulePath(), nullptr) || !host.RunLoading()) {
    std::printf("module did not load\n");
    return;
  }
  host.Viewer().OpenDocument(pages);
  const int step = pages / bookmarks;
  for (int i = 0; i < bookmarks; ++i) host.Viewer().AddToSelection(host.Viewer().AddBookmark("b", i * step));
  host.Switches().recording = false;
  host.Log().Clear();
  HostSideTimer hostSide;
  host.Tables().SetCallObserver(&hostSide);

  double dialogShown = 0, hostBefore = 0;
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  options.onShown = [&](HWND) {  // answered at once, so the wait for the user is not counted
    dialogShown = Now();
    hostBefore = hostSide.Seconds();
  };
  const double t0 = Now();
  sheafhost::RunPrintCommand(host, options);
  const double t1 = Now();
  const double loop = t1 - (dialogShown > 0 ? dialogShown : t0);
  std::printf("print command: %d bookmarks, %d pages, %zu jobs\n", bookmarks, pages, host.Viewer().Jobs().size());
  std::printf("  whole command           %8.1f ms (dialog included)\n", (t1 - t0) * 1e3);
  const double hostSeconds = hostSide.Seconds() - hostBefore;
  std::printf("  after the dialog        %8.1f ms, %.2f us per bookmark\n", loop * 1e3, loop * 1e6 / bookmarks);
  std::printf("    of which this host    %8.1f ms, %.2f us per bookmark\n", hostSeconds * 1e3,
              hostSeconds * 1e6 / bookmarks);
  std::printf("    the plug-in's own     %8.1f ms, %.2f us per bookmark (its trace lookups included)\n",
              (loop - hostSeconds) * 1e3, (loop - hostSeconds) * 1e6 / bookmarks);
  std::printf("  host calls              %8zu, %.1f per bookmark\n", host.Log().Count(),
              double(host.Log().Count()) / bookmarks);
}

void AvailabilityQuery(bool withViewer) {
  sheafhost::Host host;
  if (!host.LoadModule(ModulePath(), nullptr) || !host.RunLoading()) return;
  host.Viewer().OpenDocument(10);
  host.Switches().recording = false;

  std::atomic<HWND> window{nullptr};
  std::atomic<bool> stop{false};
  std::thread viewer;
  if (withViewer) {
    viewer = std::thread([&] {
      sheafkit::TestTraceViewer v(0);
      window = v.Window();
      while (!stop) {
        sheafkit::PumpMessages(5);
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

// The command once per bookmark, each selected alone (sheafhost --alone),
// with a main window as the dialog's owner and the dialog answered the moment
// it is activated: nearly all of it is the dialog's window coming and going.
void AloneCommands(int bookmarks) {
  sheafhost::Host host;
  HWND main = sheafkit::CreatePlainWindow("BenchMain", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 60, 900, 640);
  host.Module().SetMainWindow(main);
  if (!host.LoadModule(ModulePath(), nullptr) || !host.RunLoading()) return;
  host.Viewer().OpenDocument(bookmarks * 10);
  for (int i = 0; i < bookmarks; ++i) host.Viewer().AddBookmark("b", i * 10);
  host.Switches().recording = false;
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  const double t0 = Now();
  for (int i = 0; i < bookmarks; ++i) {
    host.Viewer().Select({i});
    sheafhost::RunPrintCommand(host, options);
  }
  const double t = Now() - t0;
  std::printf("each bookmark selected alone (--alone):    %8.2f ms per bookmark (%d bookmarks)\n", t * 1e3 / bookmarks,
              bookmarks);
  DestroyWindow(main);
}

// The print command over 100 bookmarks (303 trace lines) while a trace
// viewer's thread has stopped taking messages.
void PrintWithHungViewer(int bookmarks) {
  std::atomic<HWND> window{nullptr};
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread viewer([&] {
    sheafkit::TestTraceViewer v(0);
    window = v.Window();
    WaitForSingleObject(release, 60000);  // busy: no message is taken
  });
  while (window.load() == nullptr) Sleep(1);
  {
    sheafhost::Host host;
    if (host.LoadModule(ModulePath(), nullptr) && host.RunLoading()) {
      host.Viewer().OpenDocument(bookmarks * 10);
      for (int i = 0; i < bookmarks; ++i) host.Viewer().AddToSelection(host.Viewer().AddBookmark("b", i * 10));
      host.Switches().recording = false;
      sheafhost::CommandOptions options;
      options.onlyWhenEnabled = false;
      const double t0 = Now();
      sheafhost::RunPrintCommand(host, options);
      std::printf("print command, %d bookmarks, hung trace viewer: %8.1f ms\n", bookmarks, (Now() - t0) * 1e3);
    }
  }
  SetEvent(release);
  viewer.join();
  CloseHandle(release);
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
  AloneCommands(200);
  PrintWithHungViewer(100);
  return 0;
}
