// The writers are counted by the CPUs this process may run on: the affinity
// mask (taskset) and a cgroup's CPU quota, not the machine's count.
#include <sched.h>

#include <gtest/gtest.h>

#include "front/pdf/pdf_cores_given.h"

namespace {

// Runs `check` with this process bound to its first `cpus` CPUs, then as before.
template <typename Check>
void OnFirstCpus(int cpus, Check check) {
  cpu_set_t before, first;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  CPU_ZERO(&first);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &first);
      ++taken;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);
  check();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

TEST(CoresGivenTest, TheAffinityMaskBoundsTheCount) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  const size_t here = size_t(CPU_COUNT(&mine));
  EXPECT_GE(sheafpdf::CoresGiven(), 1u);
  EXPECT_LE(sheafpdf::CoresGiven(), here);
  OnFirstCpus(1, [] { EXPECT_EQ(sheafpdf::CoresGiven(), 1u); });
  if (here >= 2) OnFirstCpus(2, [] { EXPECT_LE(sheafpdf::CoresGiven(), 2u); });
}

TEST(CoresGivenTest, AQuotaIsReadAsTheCoresItAllowsRoundedUp) {
  struct Case {
    const char* cpuMax;
    size_t cores;
  };
  for (const Case& c : {Case{"max 100000\n", 0}, Case{"100000 100000\n", 1}, Case{"150000 100000\n", 2},
                        Case{"50000 100000\n", 1}, Case{"400000 100000\n", 4}, Case{"", 0}, Case{"junk", 0}}) {
    SCOPED_TRACE(c.cpuMax);
    EXPECT_EQ(sheafpdf::CoresOfQuota(c.cpuMax), c.cores);
  }
}

}  // namespace
