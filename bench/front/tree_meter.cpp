#include "tree_meter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

namespace sheafbench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSampleEvery = std::chrono::milliseconds(20);

struct ProcessInfo {
  pid_t parent = 0;
  unsigned long long started = 0;  // clock ticks since boot
};

// Read with one system call: the sampler reads every process's stat each time.
bool ReadInfo(pid_t pid, ProcessInfo& info) {
  char path[32], text[1024];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  const char* close = std::strrchr(text, ')');  // the name may hold spaces and parentheses
  if (!close) return false;
  // After the name: state (3), parent (4), ... start time (22).
  int parent = 0;
  unsigned long long started = 0;
  if (std::sscanf(close + 2, "%*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &parent,
                  &started) != 2)
    return false;
  info.parent = pid_t(parent);
  info.started = started;
  return true;
}

unsigned long long TicksNow() {
  std::ifstream in("/proc/uptime");
  double seconds = 0;
  in >> seconds;
  return (unsigned long long)(seconds * double(sysconf(_SC_CLK_TCK)));
}

// A field in kB of a /proc file ("Pss:" of smaps_rollup, "VmHWM:" of status), in bytes.
std::uint64_t ProcBytes(pid_t pid, const char* file, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string key;
  std::uint64_t kb = 0;
  while (in >> key) {
    if (key == field) {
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

// Our environment with the command's additions (each replacing ours of its name).
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || a.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// GNU time starts the command and writes its high-water mark (RSS, kB) to
// `file`: a process too short for the sampler is still measured. A child of
// this process would carry our memory (the generated files) into its mark;
// one of time's does not.
constexpr char kTime[] = "/usr/bin/time";

std::vector<std::string> Timed(const std::vector<std::string>& argv, const std::string& file) {
  if (access(kTime, X_OK) != 0) return argv;
  std::vector<std::string> timed = {kTime, "-q", "-f", "%M", "-o", file, "--"};
  timed.insert(timed.end(), argv.begin(), argv.end());
  return timed;
}

std::uint64_t HighWaterBytes(const std::string& file) {
  std::ifstream in(file);
  std::uint64_t kb = 0;
  return in >> kb ? kb * 1024 : 0;
}

pid_t Spawn(const Command& command, const std::string& highWaterFile) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its own group, killed as one at the limit
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> argv = Timed(command.argv, highWaterFile), env = Environment(command.env);
  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, argv[0].c_str(), &files, &attributes, Pointers(argv).data(), Pointers(env).data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0].c_str(), std::strerror(error));
    return -1;
  }
  return pid;
}

}  // namespace

void AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

Measured Run(const Command& command, double limitSeconds) {
  ReapOrphans();
  Measured m;
  const unsigned long long since = TicksNow() > 0 ? TicksNow() - 1 : 0;
  const auto start = Clock::now();
  const std::string highWaterFile = command.log + ".maxrss";
  std::remove(highWaterFile.c_str());
  const pid_t pid = Spawn(command, highWaterFile);
  if (pid < 0) return m;

  std::atomic<bool> done{false}, stopped{false};
  std::uint64_t peak = 0;
  std::thread sampler([&] {
    while (!done) {
      const std::vector<pid_t> tree = Tree(since);
      std::uint64_t sum = 0;
      for (pid_t p : tree) {
        sum += ProcBytes(p, "smaps_rollup", "Pss:");
        // A peak between two samples still shows in the process's own high-water mark.
        peak = std::max(peak, ProcBytes(p, "status", "VmHWM:"));
      }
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
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  sampler.join();
  ReapOrphans();
  m.stopped = stopped;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m.ok = !m.stopped && m.exitCode == 0;
  m.peakBytes = std::max(peak, HighWaterBytes(highWaterFile));
  return m;
}

}  // namespace sheafbench
