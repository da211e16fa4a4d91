#include "tree_meter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace sheafbench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSampleEvery = std::chrono::milliseconds(15);

struct ProcessInfo {
  pid_t parent = 0;
  unsigned long long started = 0;  // clock ticks since boot
};

bool ReadInfo(pid_t pid, ProcessInfo& info) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t close = line.rfind(')');  // the name may hold spaces and parentheses
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  for (int i = 3; fields >> field; ++i) {
    if (i == 4) info.parent = pid_t(std::atoi(field.c_str()));
    if (i == 22) {
      info.started = std::strtoull(field.c_str(), nullptr, 10);
      return true;
    }
  }
  return false;
}

unsigned long long TicksNow() {
  std::ifstream in("/proc/uptime");
  double seconds = 0;
  in >> seconds;
  return (unsigned long long)(seconds * double(sysconf(_SC_CLK_TCK)));
}

std::uint64_t PssBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  std::uint64_t kb = 0;
  while (in >> key) {
    if (key == "Pss:") {
      in >> kb;
      return kb * 1024;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

// Our descendants started at or after `since`: the measured command's tree,
// without what earlier runs left behind.
std::vector<pid_t> Tree(unsigned long long since) {
  std::map<pid_t, ProcessInfo> all;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* e = readdir(proc)) {
      const pid_t pid = pid_t(std::atoi(e->d_name));
      ProcessInfo info;
      if (pid > 0 && ReadInfo(pid, info)) all[pid] = info;
    }
    closedir(proc);
  }
  const pid_t self = getpid();
  std::vector<pid_t> tree;
  for (const auto& [pid, info] : all) {
    if (info.started < since) continue;
    pid_t up = info.parent;
    for (int depth = 0; up > 1 && up != self && depth < 64; ++depth) {
      const auto parent = all.find(up);
      up = parent == all.end() ? 0 : parent->second.parent;
    }
    if (up == self) tree.push_back(pid);
  }
  return tree;
}

void ReapOrphans() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

[[noreturn]] void Exec(const Command& command) {
  setpgid(0, 0);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
  for (const std::string& e : command.env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : command.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
  _exit(127);
}

}  // namespace

void AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

Measured Run(const Command& command, double limitSeconds) {
  ReapOrphans();
  Measured m;
  const unsigned long long since = TicksNow() > 0 ? TicksNow() - 1 : 0;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return m;
  if (pid == 0) Exec(command);

  std::atomic<bool> done{false}, stopped{false};
  std::uint64_t peak = 0;
  std::thread sampler([&] {
    while (!done) {
      const std::vector<pid_t> tree = Tree(since);
      std::uint64_t sum = 0;
      for (pid_t p : tree) sum += PssBytes(p);
      if (sum > peak) peak = sum;
      if (!stopped && std::chrono::duration<double>(Clock::now() - start).count() > limitSeconds) {
        stopped = true;
        kill(-pid, SIGKILL);
        for (pid_t p : tree) kill(p, SIGKILL);
      }
      std::this_thread::sleep_for(kSampleEvery);
    }
  });
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  sampler.join();
  ReapOrphans();
  m.stopped = stopped;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m.ok = !m.stopped && m.exitCode == 0;
  // A process too short for the sampler still shows in its own high-water mark.
  m.peakBytes = std::max(peak, std::uint64_t(usage.ru_maxrss) * 1024);
  return m;
}

}  // namespace sheafbench
