// How many CPUs this process may really run on: the affinity mask (taskset,
// a container's cpuset) and the cgroup's CPU quota (a container's --cpus),
// which std::thread::hardware_concurrency() does not see.
#pragma once

#include <cstddef>
#include <string>

namespace sheafpdf {

// At least 1.
size_t CoresGiven();

// The cores a quota allows: the text of a cgroup v2 cpu.max file ("max
// 100000", "150000 100000": rounded up), 0 when it sets no limit or cannot
// be read.
size_t CoresOfQuota(const std::string& cpuMax);

}  // namespace sheafpdf
