// The trace channel against real windows: what a viewer receives, what it
// does not, and that a viewer which does not answer costs the caller only a
// bounded wait.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "diag/trace.h"
#include "tests/kit/trace_viewer_window.h"
#include "tests/kit/windows.h"

using sheafkit::CreatePlainWindow;
using sheafkit::PumpMessages;
using sheafkit::TestTraceViewer;

namespace {

TEST(TraceLine, WithoutAViewerNothingHappens) {
  ASSERT_EQ(FindWindowA("LumoDebug", nullptr), nullptr);
  TraceLine("ups1", 1);  // nothing to observe but that it returns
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
  std::thread viewerThread([&] {
    TestTraceViewer viewer(0);
    window = viewer.Window();
    while (!stop) PumpMessages(20);
    seen = viewer.Text();
  });
  while (window.load() == nullptr) Sleep(5);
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

// A viewer whose thread made its window and then stopped taking messages.
TEST(TraceLine, AHungViewerCostsOnlyABoundedWaitAndTheLineIsDropped) {
  std::atomic<HWND> window{nullptr};
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread viewerThread([&] {
    TestTraceViewer viewer(0);
    window = viewer.Window();
    WaitForSingleObject(release, 10000);  // busy: no message is taken
  });
  while (window.load() == nullptr) Sleep(5);

  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  TraceLine("ups1", 1);
  TraceLine("ups2", 1);
  QueryPerformanceCounter(&t1);
  const double seconds = double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart);
  EXPECT_LT(seconds, 2.0) << "two lines to a hung viewer";
  std::printf("two lines to a hung viewer took %.3f s\n", seconds);

  SetEvent(release);
  viewerThread.join();
  CloseHandle(release);
}

}  // namespace
