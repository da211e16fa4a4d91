/*
 * Keeps a progress line up to date from several threads. Jobs add to atomic counters and call
 * Tick, which decides under the mutex whether a redraw is due; an optional ticker thread calls it
 * too, so the time moves between jobs. Finish stops that thread before it clears the line.
 */
#include "front/report/progress_line.h"

#include <unistd.h>

namespace sheafcast {

namespace {

// Back to the line's start, and erase what was there after the cursor.
constexpr const char* kReturn = "\r";
constexpr const char* kEraseToEnd = "\x1b[K";

// Minutes are not split into hours: 125 seconds give 2:05 and 3725 give 62:05.
std::string Elapsed(std::chrono::steady_clock::duration d) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  const long long s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, bool terminal, std::string verb, int totalJobs, std::int64_t totalPages,
                           Clock clock)
    : out_(out),
      terminal_(terminal),
      verb_(std::move(verb)),
      totalJobs_(totalJobs),
      totalPages_(totalPages),
      clock_(std::move(clock)),
      start_(clock_()) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::JobDone(std::int64_t pages) {
  jobsDone_.fetch_add(1);
  pagesDone_.fetch_add(pages);
  Tick();
}

// Takes no lock, so Tick can call it while holding drawing_; the counters are atomic for that
// reason.
std::string ProgressLine::Text() const {
  return verb_ + " " + std::to_string(jobsDone_.load()) + " of " + std::to_string(totalJobs_) + " job" +
         (totalJobs_ == 1 ? "" : "s") + ", " + std::to_string(pagesDone_.load()) + " of " +
         std::to_string(totalPages_) + " page" + (totalPages_ == 1 ? "" : "s") + ", " + Elapsed(clock_() - start_);
}

void ProgressLine::Tick() {
  if (!terminal_) return;
  std::lock_guard<std::mutex> lock(drawing_);
  const auto now = clock_();
  if (finished_ || now - start_ < kQuietTime || (drawn_ && now - lastDraw_ < kRedrawInterval)) return;
  out_ << kReturn << Text() << kEraseToEnd << std::flush;
  drawn_ = true;
  lastDraw_ = now;
}

void ProgressLine::StartTicker(std::chrono::milliseconds interval) {
  if (!terminal_ || ticker_.joinable()) return;
  ticker_ = std::thread([this, interval] {
    for (;;) {
      Tick();
      std::unique_lock<std::mutex> lock(drawing_);
      // The flag is tested before waiting as well, so a stop set during Tick is not slept through.
      if (tickerWake_.wait_for(lock, interval, [this] { return stopTicker_; })) return;
    }
  });
}

void ProgressLine::Finish() {
  {
    // The lock must be released before the join: the ticker needs it to wake and return.
    std::lock_guard<std::mutex> lock(drawing_);
    stopTicker_ = true;
  }
  tickerWake_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  std::lock_guard<std::mutex> lock(drawing_);
  // The destructor calls Finish again; finished_ keeps that call from erasing output written
  // since.
  if (drawn_ && !finished_) out_ << kReturn << kEraseToEnd << std::flush;
  finished_ = true;
}

bool ProgressLine::StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace sheafcast
