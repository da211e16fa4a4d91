// A child program in a process group of its own, with its stdout and stderr
// on pipes. However the owner goes, the whole group goes with it: SIGTERM,
// then SIGKILL after a grace period, and the members reaped (this program is
// a child subreaper, so the group's orphans come back to it).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <vector>

namespace sheafcast {

// A program to start: argv[0] (searched in PATH) with its arguments, and the
// variables it is given on top of this program's environment (each one set
// for the child alone; this program's own stays as it is).
struct ChildProgram {
  std::vector<std::string> argv;
  std::map<std::string, std::string> environment;
  int input = -1;  // the child's standard input (a copy of this descriptor); -1: /dev/null
};

class ProcessGroup {
 public:
  // Starts the program with stdin on `program.input` (/dev/null when none)
  // and the signal mask `childMask`. Throws Failure when it cannot.
  ProcessGroup(const ChildProgram& program, const sigset_t& childMask);
  ~ProcessGroup();
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  int StdoutFd() const { return out_; }
  int StderrFd() const { return err_; }
  void CloseStdout();
  void CloseStderr();

  // True once the started program has exited; its wait status in *status.
  bool Exited(int* status);
  static constexpr std::chrono::steady_clock::duration kGrace = std::chrono::seconds(3);
  static constexpr std::chrono::steady_clock::duration kAfterKill = std::chrono::seconds(5);

  // Ends every member of the group that is still there: SIGTERM, SIGKILL
  // after `grace`, and waits `afterKill` at most for them to go.
  void End(std::chrono::steady_clock::duration grace = kGrace,
           std::chrono::steady_clock::duration afterKill = kAfterKill);

 private:
  bool GroupEmpty();

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  int out_ = -1, err_ = -1;
};

// Kills every child of this program, each with its process group, at once
// (SIGKILL): for a program about to end from a watcher thread while a
// library call it cannot interrupt holds the main thread (ExitGuard).
void KillChildProcessGroups();

}  // namespace sheafcast
