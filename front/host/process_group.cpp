/*
 * Starts a program at the head of its own process group, with stdout and stderr on pipes, and
 * later ends what is left of that group. The group's id is the child's pid, so signals and waits
 * aimed at -pid_ reach the whole group. Exited polls the child and keeps its status, GroupEmpty
 * reaps and tests for members, and End repeats that test after SIGTERM and again after SIGKILL.
 * KillChildProcessGroups needs no object: it works from the kernel's list of this process's
 * children.
 */
#include "front/host/process_group.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "front/run/failure.h"

extern char** environ;

namespace sheafcast {
namespace {

constexpr auto kTick = std::chrono::milliseconds(20);

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the child; the copies dup2 makes on 1 and 2 do not
    // inherit the flag and stay open there.
    if (pipe2(fds, O_CLOEXEC) != 0) throw Failure(std::string("cannot make a pipe (") + std::strerror(errno) + ")");
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  // Passes ownership on: with read at -1 the destructor closes only the write end. That closing
  // matters, since a pipe reports its end only when no writer is left.
  int TakeRead() {
    const int fd = read;
    read = -1;
    return fd;
  }
};

// posix_spawn's attributes and file actions, released on every way out.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

// This program's environment with `changes` set, as "NAME=value" strings.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (changes.count(entry.substr(0, entry.find('='))) == 0) entries.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    std::string entry = name;
    entry.append("=").append(value);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The pointers lead into the strings' own storage, so the vector passed must outlive the result
// unchanged; hence the constructor keeps environment as a named local.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProcessGroup::ProcessGroup(const ChildProgram& program, const sigset_t& childMask) {
  // Orphans of the group (a daemon's parent exits) come back here to be reaped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  Pipe out, err;
  SpawnSetup setup;
  sigset_t defaults;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so these go back to their default action; a SIGTERM
  // from End could otherwise pass unnoticed.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, s);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setsigmask(&setup.attr, &childMask);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  if (program.input >= 0) posix_spawn_file_actions_adddup2(&setup.actions, program.input, 0);
  else posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err.write, 2);

  const std::vector<char*> args = Pointers(program.argv);
  const std::vector<std::string> environment = EnvironmentWith(program.environment);
  const std::vector<char*> envp = Pointers(environment);
  const int rc = posix_spawnp(&pid_, args[0], &setup.actions, &setup.attr, args.data(), envp.data());
  if (rc != 0) throw Failure("cannot start " + program.argv[0] + " (" + std::strerror(rc) + ")");
  out_ = out.TakeRead();
  err_ = err.TakeRead();
}

ProcessGroup::~ProcessGroup() {
  End();
  CloseStdout();
  CloseStderr();
}

void ProcessGroup::CloseStdout() {
  if (out_ >= 0) close(out_);
  out_ = -1;
}

void ProcessGroup::CloseStderr() {
  if (err_ >= 0) close(err_);
  err_ = -1;
}

// Does not wait. A successful waitpid uses up the child's status, so it is kept in status_ for
// later calls.
bool ProcessGroup::Exited(int* status) {
  if (!reaped_) {
    int s = 0;
    const pid_t r = waitpid(pid_, &s, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      status_ = s;
    } else if (r < 0 && errno == ECHILD) {
      reaped_ = true;  // reaped elsewhere; nothing more to learn
    }
  }
  if (reaped_ && status != nullptr) *status = status_;
  return reaped_;
}

bool ProcessGroup::GroupEmpty() {
  // The child is asked first, to keep its status; the group-wide wait below throws statuses away.
  Exited(nullptr);
  // Reap the group's members that came back to this subreaper.
  while (waitpid(-pid_, nullptr, WNOHANG) > 0) {
  }
  // Signal 0 only tests: ESRCH means no member is left, while another error such as EPERM counts
  // as still there. Zombies count as members too, hence the reaping above.
  return kill(-pid_, 0) != 0 && errno == ESRCH;
}

void ProcessGroup::End(std::chrono::steady_clock::duration grace, std::chrono::steady_clock::duration afterKill) {
  // Calling again once the group is gone does nothing. The pid test matters because a pid of 0
  // would make kill signal this program's own group.
  if (pid_ <= 0 || GroupEmpty()) return;
  auto waitEmpty = [this](std::chrono::steady_clock::duration bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!GroupEmpty()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(kTick);
    }
    return true;
  };
  kill(-pid_, SIGTERM);
  if (waitEmpty(grace)) return;
  kill(-pid_, SIGKILL);
  waitEmpty(afterKill);
}

void KillChildProcessGroups() {
  std::vector<pid_t> groups;
  std::error_code ec;
  for (auto task = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && task != std::filesystem::directory_iterator(); task.increment(ec)) {
    std::ifstream children(task->path() / "children");
    for (pid_t child = 0; children >> child;) {
      kill(-child, SIGKILL);
      // Reaches a child that leads no group of its own, for which the line above finds no target.
      kill(child, SIGKILL);
      groups.push_back(child);
    }
  }
  // Reaped before the program ends (members come back to this subreaper):
  // a killed process not yet reaped is still there for whoever looks. Bounded
  // well within the second a run may take past its limit.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  // One deadline covers all groups: what the first uses up of the 400 ms is gone for the rest.
  for (pid_t group : groups) {
    while (std::chrono::steady_clock::now() < until) {
      while (waitpid(-group, nullptr, WNOHANG) > 0) {
      }
      waitpid(group, nullptr, WNOHANG);
      if (kill(-group, 0) != 0 && errno == ESRCH) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace sheafcast
