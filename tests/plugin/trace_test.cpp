// The trace channel against real windows: what a viewer receives, what it
// does not, and that a viewer which does not answer costs the caller one
// bounded wait per probe interval, in the channel's own code and through the
// built module.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "diag/trace.h"
#include "plugin/abi/trace_viewer.h"
#include "send_counter.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/program_paths.h"
#include "sheafhost/lib/run_command.h"
#include "tests/kit/trace_viewer_window.h"
#include "tests/kit/windows.h"

using sheafkit::CreatePlainWindow;
using sheafkit::PumpMessages;
using sheafkit::TestTraceViewer;

namespace {

TEST(TraceLine, WithoutAViewerNoMessageIsSent) {
  ASSERT_EQ(FindWindowA(kTraceViewerClass, nullptr), nullptr);
  SendTimeoutCounter sends(GetModuleHandleA(nullptr));  // the channel's code is linked into this program
  ASSERT_TRUE(sends.Installed());
  TraceLine("ups1", 1);
  TraceLine("ups5", 0);
  EXPECT_EQ(sends.Calls(), 0) << "a line without a viewer costs the lookup alone";
}

TEST(TraceLine, AnAcceptingViewerReceivesTextThenLineEnd) {
  TestTraceViewer viewer(0);
  TraceLine("ups1", 1);
  TraceLine("start=0 end=11", 1);
  EXPECT_EQ(viewer.Text(), "ups1\r\nstart=0 end=11\r\n");
  EXPECT_EQ(viewer.Queries(), 2);
  EXPECT_EQ(viewer.Replacements(), 4) << "text and line end are two separate appends";
}

TEST(TraceLine, WithoutLineEndTheNextTextContinuesTheLine) {
  TestTraceViewer viewer(0);
  TraceLine("ups", 0);
  TraceLine("1", 1);
  TraceLine("", 1);  // an empty line
  EXPECT_EQ(viewer.Text(), "ups1\r\n\r\n");
}

TEST(TraceLine, ARefusingViewerGetsNothingAndIsAskedAgainNextLine) {
  TestTraceViewer viewer(1);
  TraceLine("ss", 1);
  EXPECT_EQ(viewer.Text(), "");
  EXPECT_EQ(viewer.Replacements(), 0);
  viewer.SetAnswer(0);
  TraceLine("ss2", 1);
  EXPECT_EQ(viewer.Text(), "ss2\r\n");
  EXPECT_EQ(viewer.Queries(), 2);
}

TEST(TraceLine, AViewerWithoutControl1020IsAskedButShowsNothing) {
  TestTraceViewer viewer(0, /*withEdit=*/false);
  TraceLine("ups1", 1);
  TraceLine("ups5", 1);
  EXPECT_EQ(viewer.Queries(), 2);
}

TEST(TraceLine, AChildWindowOfTheViewerClassReceivesNothing) {
  HWND outer = CreatePlainWindow("SomeOtherTopLevel", "outer", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
  {
    TestTraceViewer inner(0, true, outer);
    TraceLine("ups1", 1);
    EXPECT_EQ(inner.Queries(), 0);
    EXPECT_EQ(inner.Text(), "");
  }
  DestroyWindow(outer);
}

TEST(TraceLine, AViewerWithAnyTitleReceivesTheLines) {
  TestTraceViewer viewer(0);
  for (const char* title : {"", "Trace", "a title of some length with spaces"}) {
    SetWindowTextA(viewer.Window(), title);
    TraceLine(title, 1);
  }
  EXPECT_EQ(viewer.Text(), "\r\nTrace\r\na title of some length with spaces\r\n");
}

// A viewer in another thread, as a viewer program would be: sent, not posted,
// so each line is in its control when TraceLine returns.
TEST(TraceLine, AViewerOnAnotherThreadHasEachLineWhenTheCallReturns) {
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> stop{false};
  std::string seen;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread viewerThread([&] {
    TestTraceViewer viewer(0);
    window = viewer.Window();
    SetEvent(ready);
    while (!stop) PumpMessages(20);
    seen = viewer.Text();
  });
  const bool started = WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
  CloseHandle(ready);
  if (!started) {
    stop = true;
    viewerThread.join();
    FAIL() << "the viewer thread made no window";
  }
  HWND edit = GetDlgItem(window, 1020);
  TraceLine("ups1", 1);
  char now[64] = {};
  GetWindowTextA(edit, now, sizeof now);
  EXPECT_STREQ(now, "ups1\r\n");
  TraceLine("ups5", 1);
  stop = true;
  viewerThread.join();
  EXPECT_EQ(seen, "ups1\r\nups5\r\n");
}

// A viewer whose thread made its window and then stopped taking messages;
// released, it takes them again until stopped.
class HungViewer {
 public:
  HungViewer() {
    m_thread = std::thread([this] {
      TestTraceViewer viewer(0);
      m_window = viewer.Window();
      SetEvent(m_ready);
      WaitForSingleObject(m_release, 60000);  // busy: no message is taken
      SetEvent(m_taking);
      while (!m_stop) PumpMessages(10);
      m_queries = viewer.Queries();
      m_text = viewer.Text();
    });
    WaitForSingleObject(m_ready, 10000);
  }
  ~HungViewer() {
    Release();
    Stop();
    CloseHandle(m_release);
    CloseHandle(m_ready);
    CloseHandle(m_taking);
  }
  bool Made() const { return m_window.load() != nullptr; }
  // Lets the viewer take messages again, and waits until it does.
  void Release() {
    SetEvent(m_release);
    if (m_thread.joinable()) WaitForSingleObject(m_taking, 10000);
  }
  // Stops the released viewer; then Queries() and Text() tell what it received.
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  int Queries() const { return m_queries; }
  const std::string& Text() const { return m_text; }

 private:
  HANDLE m_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE m_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE m_taking = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> m_window{nullptr};
  std::atomic<bool> m_stop{false};
  int m_queries = 0;
  std::string m_text;
  std::thread m_thread;
};

// The waits a hung viewer costs (sends that timed out, counted at the
// module's import of SendMessageTimeoutA): one per probe interval at most,
// however many lines were traced meanwhile. The channel's clock is moved on
// by the test (MovableClock), so the probe after the viewer answers again
// comes without waiting out the interval.
int MostWaitsFor(DWORD elapsedMs) { return 1 + int(elapsedMs / kTraceProbeIntervalMs); }

TEST(TraceLine, AHungViewerCostsOneWaitPerProbeIntervalAndLinesFlowOnceItAnswers) {
  HungViewer viewer;
  ASSERT_TRUE(viewer.Made());
  SendTimeoutCounter sends(GetModuleHandleA(nullptr));  // the channel's code is linked into this program
  MovableClock clock(GetModuleHandleA(nullptr));
  ASSERT_TRUE(sends.Installed());
  ASSERT_TRUE(clock.Installed());
  const DWORD t0 = GetTickCount();
  for (int i = 0; i < 300; ++i) TraceLine("ups2", 1);
  const DWORD elapsed = GetTickCount() - t0;
  const int waits = sends.Failures(), calls = sends.Calls();

  viewer.Release();
  clock.Advance(kTraceProbeIntervalMs);  // the next line probes the viewer again
  TraceLine("back", 1);
  TraceLine("again", 1);
  viewer.Stop();

  EXPECT_GE(waits, 1);
  EXPECT_LE(waits, MostWaitsFor(elapsed)) << "300 lines in " << elapsed << " ms";
  EXPECT_EQ(calls, waits) << "only accept queries, each unanswered";
  EXPECT_EQ(viewer.Queries(), 2) << "the two lines after it answered";
  EXPECT_EQ(viewer.Text(), "back\r\nagain\r\n") << "the lines traced while it was hung are lost, no more";
}

TEST(TraceLine, AnotherViewerIsTriedAtOnceAfterAHungOne) {
  {
    HungViewer hung;
    TraceLine("ups1", 1);  // waits, and marks the hung viewer
  }
  TestTraceViewer fresh(0);
  TraceLine("ups1", 1);
  EXPECT_EQ(fresh.Text(), "ups1\r\n");
}

// Through the module: a print of 300 bookmarks (905 lines) while the viewer
// is hung, then a command once it answers again.
TEST(TraceLineThroughTheModule, AHungViewerCostsALongPrintOneWaitPerProbeInterval) {
  sheafhost::Host host;
  ASSERT_TRUE(host.LoadModule(sheafhost::ModulePath(), nullptr));
  ASSERT_TRUE(host.RunLoading());
  sheafhost::ViewerModel& v = host.Viewer();
  v.OpenDocument(3000);
  for (int i = 0; i < 300; ++i) v.AddToSelection(v.AddBookmark("b", i * 10));

  HungViewer viewer;
  ASSERT_TRUE(viewer.Made());
  SendTimeoutCounter sends(GetModuleHandleA("Sheafcast.api"));
  MovableClock clock(GetModuleHandleA("Sheafcast.api"));
  ASSERT_TRUE(sends.Installed());
  ASSERT_TRUE(clock.Installed());
  const DWORD t0 = GetTickCount();
  const sheafhost::CommandOutcome outcome = sheafhost::RunPrintCommand(host);
  const DWORD elapsed = GetTickCount() - t0;
  const int waits = sends.Failures(), calls = sends.Calls();
  EXPECT_EQ(outcome.jobs.size(), 300u);

  viewer.Release();
  clock.Advance(kTraceProbeIntervalMs);
  EXPECT_TRUE(host.IsEnabled(kPrintItemName));  // traces "ss", "ss2"
  viewer.Stop();

  EXPECT_GE(waits, 1);
  EXPECT_LE(waits, MostWaitsFor(elapsed)) << "905 lines in " << elapsed << " ms";
  EXPECT_EQ(calls, waits) << "only accept queries, each unanswered";
  EXPECT_EQ(viewer.Queries(), 2) << "the two lines after it answered";
  EXPECT_EQ(viewer.Text(), "ss\r\nss2\r\n");
}

}  // namespace
