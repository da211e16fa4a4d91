/*
 * Takes the CPU count from the affinity mask and lets the tightest cgroup quota lower it, never
 * raise it. Among the quota functions 0 means "no limit", so CoresGiven skips it. Nothing is
 * cached: each call reads the system again.
 */
#include "pdf_cores_given.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace sheafpdf {
namespace {

// A file that cannot be opened gives empty text, which the callers take as no limit.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CoresOfAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return size_t(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The tightest quota on this process's cgroup (v2) and those above it, or
// v1's cpu controller; 0 for none.
size_t CoresOfCgroup() {
  size_t least = 0;
  const auto take = [&least](size_t cores) {
    if (cores > 0 && (least == 0 || cores < least)) least = cores;
  };
  std::istringstream groups(FileText("/proc/self/cgroup"));
  for (std::string line; std::getline(groups, line);) {
    if (line.rfind("0::", 0) != 0) continue;
    for (std::string path = line.substr(3);;) {
      take(CoresOfQuota(FileText("/sys/fs/cgroup" + path + "/cpu.max")));
      // "/a/b" is tried as "/a/b", "/a" and then "", the root, where the walk ends.
      if (path.empty() || path == "/") break;
      path = path.substr(0, path.rfind('/'));
    }
  }
  long long quota = 0, period = 0;
  std::istringstream(FileText("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) >> quota;
  std::istringstream(FileText("/sys/fs/cgroup/cpu/cpu.cfs_period_us")) >> period;
  // Rounds up: 150000 over 100000 gives 2 cores. A negative quota sets no limit.
  if (quota > 0 && period > 0) take(size_t((quota + period - 1) / period));
  return least;
}

}  // namespace

size_t CoresOfQuota(const std::string& cpuMax) {
  std::istringstream in(cpuMax);
  std::string quota;
  long long period = 0;
  if (!(in >> quota >> period) || quota == "max" || period <= 0) return 0;
  long long q = 0;
  std::istringstream(quota) >> q;
  return q > 0 ? size_t((q + period - 1) / period) : 0;
}

size_t CoresGiven() {
  size_t cores = CoresOfAffinity();
  if (const size_t quota = CoresOfCgroup()) cores = std::min(cores, quota);
  return std::max<size_t>(cores, 1);
}

}  // namespace sheafpdf
