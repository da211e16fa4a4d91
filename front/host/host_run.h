// One run of the project's host: its output passed on line by line as it
// comes, bounded by a time limit, ended with its whole process tree when the
// limit passes or a signal arrives.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front/host/process_group.h"
#include "front/run/signal_watch.h"

namespace sheafcast {

struct HostLimits {
  // When the host is ended, its whole tree within a second (SIGTERM, then
  // SIGKILL); unset: no limit.
  std::optional<std::chrono::steady_clock::time_point> until;
  // What the run then says (without "sheafcast: ").
  std::string exceeded;
};

// Runs `command`; each stdout line (without its newline) goes to onLine.
// Returns when the host succeeded. Throws Failure with the host's own
// reason (a usage failure when it refused its input, exchange/host_invocation.h) or
// when the time limit passed, and Interrupted when a watched signal came.
// `meanwhile` (when set) runs on this thread once the host has started,
// before its output is read (the pipes keep it); a signal or the limit
// that comes meanwhile is acted on when it returns, and what it throws
// ends the host first.
void RunHost(const ChildProgram& command, const SignalWatch& signals, const HostLimits& limits,
             const std::function<void(const std::string&)>& onLine, const std::function<void()>& meanwhile = nullptr);

}  // namespace sheafcast
