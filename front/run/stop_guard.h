// The run's bounds while the front itself works: the time limit (--timeout,
// from the start of the run, over reading, the host and writing) and the
// signals that end a run.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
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
  // When the limit passes; Limited() only.
  Clock::time_point At() const { return at_; }
  // Whole seconds left, at least 1; Limited() only.
  int SecondsLeft() const;
  // "the run did not finish within N seconds", the one message of the limit.
  std::string ExceededMessage() const;
  Failure Exceeded() const { return Failure(ExceededMessage()); }

 private:
  int seconds_;
  Clock::time_point at_;
};

// For a loop that follows work done elsewhere (the writer processes): asked
// each turn, it says whether a signal came or the deadline passed. It has
// no thread of its own, so that the writers are forked from a process that
// has none (a lock another thread held at the fork would stay locked in the
// child for ever).
class StopGuard {
 public:
  StopGuard(const SignalWatch& signals, const RunDeadline& deadline);
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

  // True once a signal has come or the deadline has passed; cheap (a poll
  // of the signal descriptor and a look at the clock).
  bool Stopped();
  // Once the work has returned or thrown: throws Interrupted, or the
  // deadline's Failure, when either has come.
  void ThrowIfStopped();

 private:
  const SignalWatch& signals_;
  const RunDeadline& deadline_;
  int signal_ = 0;
  bool passed_ = false;
};

// For a library call before the run has made anything but its temporary
// folder (reading the file),
// which cannot be asked between its steps: a thread of its own watches, and
// a signal or the deadline ends the program at once, with the exit a run
// ends with. The thread has ended once this is destroyed, before any writer
// is forked.
class ExitGuard {
 public:
  // `removeFirst`, when given, is a folder of the run's, removed with what
  // it holds before the program ends; `endFirst`, when given, ends what the
  // run has started (the viewer window's host) before that.
  ExitGuard(const SignalWatch& signals, const RunDeadline& deadline, const std::string& removeFirst = "",
            std::function<void()> endFirst = nullptr);
  ~ExitGuard();
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread watcher_;
};

}  // namespace sheafcast
