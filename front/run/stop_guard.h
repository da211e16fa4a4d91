// The run's bounds while the front itself works: the time limit (--timeout,
// from the start of the run, over reading, the host and writing) and the
// signals that end a run. A library call that cannot be interrupted runs
// under a guard, a thread of its own that watches both.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "front/run/failure.h"
#include "front/run/signal_watch.h"

namespace sheafcast {

class RunDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  // seconds unset or 0: no limit.
  explicit RunDeadline(std::optional<int> seconds);

  bool Limited() const { return seconds_ > 0; }
  int Seconds() const { return seconds_; }
  bool Passed() const { return Limited() && Clock::now() >= at_; }
  // Whole seconds left, at least 1; Limited() only.
  int SecondsLeft() const;
  // "the run did not finish within N seconds and was ended (--timeout sets the limit)"
  Failure Exceeded() const;

 private:
  int seconds_;
  Clock::time_point at_;
};

// Raises a flag that the guarded call checks between its steps (objects,
// pages, files) when a signal comes or the deadline passes, within a tick.
class StopGuard {
 public:
  StopGuard(const SignalWatch& signals, const RunDeadline& deadline);
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

  const std::atomic<bool>* Flag() const { return &stop_; }
  // Once the call has returned or thrown: throws Interrupted, or the
  // deadline's Failure, when either stopped it.
  void ThrowIfStopped();

 private:
  void Finish();

  const RunDeadline& deadline_;
  std::atomic<bool> stop_{false}, done_{false};
  std::atomic<int> signal_{0};
  std::thread watcher_;
};

// For a call before the run has made anything (reading the file): a signal
// or the deadline ends the program at once, with the exit a run ends with.
class ExitGuard {
 public:
  ExitGuard(const SignalWatch& signals, const RunDeadline& deadline);
  ~ExitGuard();
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace sheafcast
