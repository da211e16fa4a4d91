// One line on standard error that shows how far writing or submitting the
// jobs has come, redrawn in place, when it takes long enough to wonder.
// Drawn only on a terminal and only once a second has passed; cleared at the
// end, so what stays on the terminal is the program's own output.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace sheafcast {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Nothing appears before this much time has passed.
  static constexpr std::chrono::milliseconds kQuietTime{1000};
  // Redraws are at most this often, however many jobs finish.
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // `verb` says what is being done: "writing", "submitting". `terminal` is
  // whether `out` is a terminal (see StderrIsTerminal); when it is not,
  // nothing is ever written. The time starts now, by `clock`.
  ProgressLine(std::ostream& out, bool terminal, std::string verb, int totalJobs, std::int64_t totalPages,
               Clock clock = std::chrono::steady_clock::now);
  // Finishes: the line is cleared on every way out.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // A job is done, with its pages. Safe from any thread; redraws when due.
  void JobDone(std::int64_t pages);
  // Redraws when due: a terminal, the quiet time over, the last redraw at
  // least kRedrawInterval ago, not finished. Safe from any thread.
  void Tick();
  // Ticks now and then every `interval` on a thread of its own until Finish,
  // so the elapsed time moves while one long job is written.
  void StartTicker(std::chrono::milliseconds interval = std::chrono::milliseconds(250));
  // Stops the ticker and clears the line if one was drawn. Later calls of
  // anything draw nothing.
  void Finish();

  // The line as it is drawn now, without the terminal's control sequences:
  // "writing 3 of 10 jobs, 120 of 400 pages, 0:02".
  std::string Text() const;

  static bool StderrIsTerminal();

 private:
  std::ostream& out_;
  const bool terminal_;
  const std::string verb_;
  const int totalJobs_;
  const std::int64_t totalPages_;
  const Clock clock_;
  const std::chrono::steady_clock::time_point start_;

  std::atomic<int> jobsDone_{0};
  std::atomic<std::int64_t> pagesDone_{0};

  mutable std::mutex drawing_;  // guards out_, the fields below, and the ticker's stop flag
  bool drawn_ = false, finished_ = false, stopTicker_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
  std::condition_variable tickerWake_;
  std::thread ticker_;
};

}  // namespace sheafcast
