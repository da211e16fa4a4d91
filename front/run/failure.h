// How the front stops early: one line for the user and an exit code, or a
// signal that asked it to stop. Both unwind the stack, so every resource on
// the way (host process tree, temp folder, staging folder, lock) is released
// by its destructor in normal context.
#pragma once

#include <stdexcept>
#include <string>

namespace sheafcast {

// The exit codes: 0 done, 1 failed, 2 a command line or input refused, and
// 128 + n when signal n ended the run.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSignalBase = 128;

// The message is shown as "sheafcast: <message>", escaped through Printable.
struct Failure : std::runtime_error {
  explicit Failure(const std::string& message, int exitCode = kExitFailure)
      : std::runtime_error(message), code(exitCode) {}
  int code;
};

// SIGINT, SIGTERM or SIGHUP arrived; the program exits 128 + signal.
struct Interrupted {
  int signal;
};

}  // namespace sheafcast
