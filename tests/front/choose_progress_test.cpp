// The progress line, on a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "front/report/progress_line.h"

namespace {

using namespace std::chrono_literals;
using sheafcast::ProgressLine;
using Time = std::chrono::steady_clock::time_point;

// Drives the progress line on a clock that moves only when a test moves it, and compares the exact
// bytes written to a string stream. A test reports jobs, gives ticks by hand or starts the ticker
// thread, then ends the line by Finish or by leaving its scope. Elapsed times such as 0:01 and
// 1:05 therefore come from the test and not from the speed of the machine. The function handed to
// the line points back at the clock object, so the clock must outlive the line.
struct FakeClock {
  Time now{};
  ProgressLine::Clock Get() {
    return [this] { return now; };
  }
};

TEST(Progress, NothingBeforeOneSecondThenOneLineRedrawnInPlaceAndCleared) {
  std::ostringstream out;
  FakeClock clock;
  {
    ProgressLine line(out, true, "writing", 3, 30, clock.Get());
    line.JobDone(12);
    // One millisecond short of the first second, so the tick stays silent. The next step makes it
    // exactly 1 s, and the second job then draws 12 + 8 = 20 pages.
    clock.now += 999ms;
    line.Tick();
    EXPECT_EQ(out.str(), "");
    clock.now += 1ms;
    line.JobDone(8);
    EXPECT_EQ(out.str(), "\rwriting 2 of 3 jobs, 20 of 30 pages, 0:01\x1b[K");
    line.JobDone(10);  // within the redraw interval: not drawn again yet
    EXPECT_EQ(out.str(), "\rwriting 2 of 3 jobs, 20 of 30 pages, 0:01\x1b[K");
    clock.now += 64s;
    line.Tick();
    EXPECT_EQ(out.str(),
              "\rwriting 2 of 3 jobs, 20 of 30 pages, 0:01\x1b[K"
              "\rwriting 3 of 3 jobs, 30 of 30 pages, 1:05\x1b[K");
  }
  // Read after the inner scope has destroyed the line. Finish was not called, so the destructor
  // has to erase the row.
  const std::string all = out.str();
  EXPECT_EQ(all.substr(all.size() - 4), "\r\x1b[K");
}

TEST(Progress, NothingAtAllWhenNotATerminalOrQuick) {
  std::ostringstream notTerminal, quick;
  FakeClock clock;
  {
    ProgressLine a(notTerminal, false, "submitting", 1, 5, clock.Get());
    ProgressLine b(quick, true, "submitting", 1, 5, clock.Get());
    b.JobDone(5);
    b.Finish();  // done before a second passed: never drawn, nothing to clear
    a.StartTicker(1ms);
    // Ten seconds is far past the first second, so only the false given to the constructor keeps
    // this line silent.
    clock.now += 10s;
    a.JobDone(5);
    a.Finish();
  }
  EXPECT_EQ(notTerminal.str(), "");
  EXPECT_EQ(quick.str(), "");
}

TEST(Progress, ConcurrentJobsAndTheTickerCountEveryJob) {
  std::ostringstream out;
  FakeClock clock;
  ProgressLine line(out, true, "writing", 400, 800, clock.Get());
  line.StartTicker(1ms);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&line] {
      for (int k = 0; k < 100; ++k) line.JobDone(2);
    });
  for (std::thread& w : writers) w.join();
  // The writers are joined, so the count is final: 4 threads of 100 jobs make 400, at 2 pages each
  // 800. A lost update would show as less.
  EXPECT_EQ(line.Text(), "writing 400 of 400 jobs, 800 of 800 pages, 0:00");
  line.Finish();
  line.Tick();
  EXPECT_EQ(out.str(), "");  // the clock never passed the first second
}

TEST(Progress, TickerDrawsWithoutAnyJobFinishing) {
  std::ostringstream out;
  FakeClock clock;
  ProgressLine line(out, true, "writing", 1, 1000, clock.Get());
  clock.now += 3s;       // set before the ticker reads the clock
  line.StartTicker(1h);  // its first tick comes at once
  // Finish may come before the ticker thread has run at all, yet the first draw is still expected
  // ahead of the closing erase.
  line.Finish();
  EXPECT_EQ(out.str(), "\rwriting 0 of 1 job, 0 of 1000 pages, 0:03\x1b[K\r\x1b[K");
}

}  // namespace
