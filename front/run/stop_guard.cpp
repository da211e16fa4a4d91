/*
 * Turns a signal or the passed time limit into the end of a run, in two ways. StopGuard looks
 * without waiting when asked and remembers what it found; ExitGuard's thread waits in ticks and
 * ends the process itself. Both consume signals from the SignalWatch they are given, so a signal
 * one takes is not seen by the other.
 */
#include "front/run/stop_guard.h"

#include <filesystem>
#include <system_error>

#include <poll.h>
#include <unistd.h>

#include <string>

#include "exchange/printable.h"

namespace sheafcast {
namespace {

// Also bounds how long ExitGuard's destructor waits for an idle watcher.
constexpr int kTickMs = 50;

// Waits a tick for a signal; the signal that came, or 0.
int SignalWithinTick(const SignalWatch& signals) {
  pollfd fd{signals.Fd(), POLLIN, 0};
  if (poll(&fd, 1, kTickMs) > 0 && (fd.revents & POLLIN)) return signals.Take();
  return 0;
}

}  // namespace

RunDeadline::RunDeadline(std::optional<int> seconds)
    : seconds_(seconds.value_or(0)), at_(Clock::now() + std::chrono::seconds(seconds_)) {}

int RunDeadline::SecondsLeft() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - Clock::now()).count();
  // Rounds up: 1500 ms left gives 2, 1000 ms gives 1.
  return left <= 0 ? 1 : int((left + 999) / 1000);
}

std::string RunDeadline::ExceededMessage() const {
  return "the run did not finish within " + std::to_string(seconds_) + " second" + (seconds_ == 1 ? "" : "s");
}

StopGuard::StopGuard(const SignalWatch& signals, const RunDeadline& deadline)
    : signals_(signals), deadline_(deadline) {}

bool StopGuard::Stopped() {
  // Taking a signal consumes it, so the first finding is kept and later calls no longer look.
  if (signal_ == 0 && !passed_) {
    pollfd fd{signals_.Fd(), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) signal_ = signals_.Take();
    passed_ = deadline_.Passed();
  }
  return signal_ != 0 || passed_;
}

void StopGuard::ThrowIfStopped() {
  if (!Stopped()) return;
  // When both came in the same look, the signal wins over the deadline.
  if (signal_ != 0) throw Interrupted{signal_};
  throw deadline_.Exceeded();
}

ExitGuard::ExitGuard(const SignalWatch& signals, const RunDeadline& deadline, const std::string& removeFirst,
                     std::function<void()> endFirst) {
  // The thread uses the caller's signals and deadline by reference, so both must outlive this
  // guard; the folder name and callback are copied.
  watcher_ = std::thread([this, &signals, &deadline, removeFirst, endFirst] {
    const auto leaveNothing = [&removeFirst, &endFirst] {
      if (endFirst) endFirst();
      // With an error code, remove_all does not throw for a file it cannot remove, and the exit
      // below is still reached.
      std::error_code ignored;
      if (!removeFirst.empty()) std::filesystem::remove_all(removeFirst, ignored);
    };
    while (!done_) {
      if (const int s = SignalWithinTick(signals)) {
        leaveNothing();
        // _exit runs no destructors, hence the cleanup just before it.
        _exit(kExitSignalBase + s);
      }
      if (deadline.Passed()) {
        leaveNothing();
        const std::string line = "sheafcast: " + deadline.ExceededMessage() + "\n";
        (void)!write(STDERR_FILENO, line.data(), line.size());
        _exit(kExitFailure);
      }
    }
  });
}

ExitGuard::~ExitGuard() {
  done_ = true;
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace sheafcast
