// The writers' pool: a writer that has grown past its first job's size by
// more than it may is replaced by a fresh one, and every job is still done
// once.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "front/pdf/pdf_worker_pool.h"

namespace {

// Which process did each job, in memory the workers share with the test.
class SharedPids {
 public:
  explicit SharedPids(size_t n) : n_(n) {
    void* p = mmap(nullptr, n * sizeof(pid_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    pids_ = static_cast<pid_t*>(p);
  }
  ~SharedPids() { munmap(pids_, n_ * sizeof(pid_t)); }
  pid_t& operator[](size_t i) { return pids_[i]; }

 private:
  size_t n_;
  pid_t* pids_;
};

TEST(WorkerPool, AWriterThatKeepsGrowingIsReplacedAndEveryJobIsDoneOnce) {
  constexpr size_t kJobs = 48;
  constexpr size_t kKeptPerJob = 4 << 20;  // what each job leaves in its writer, as copied objects do
  SharedPids pids(kJobs);
  std::vector<size_t> order;
  for (size_t j = 0; j < kJobs; ++j) order.push_back(j);
  static std::vector<std::unique_ptr<char[]>> kept;  // in each writer, its own
  const auto work = [&](size_t job) {
    pids[job] = getpid();
    if (job == kJobs - 1) return;  // the first, measured: small
    kept.emplace_back(new char[kKeptPerJob]);
    std::memset(kept.back().get(), int(job), kKeptPerJob);
  };
  std::vector<int> done(kJobs, 0);
  sheafpdf::PoolFailure failure;
  const sheafpdf::PoolEnd end = sheafpdf::RunInWorkers(
      order, 1, work, [&](size_t job) { ++done[job]; }, nullptr, failure);
  ASSERT_EQ(end, sheafpdf::PoolEnd::Done) << failure.message;
  std::set<pid_t> writers;
  for (size_t j = 0; j < kJobs; ++j) {
    EXPECT_EQ(done[j], 1) << j;
    writers.insert(pids[j]);
  }
  // 188 MB in one writer otherwise; its budget is its first job's size and 32 MB.
  EXPECT_GE(writers.size(), 2u);
  EXPECT_EQ(writers.count(getpid()), 0u);
}

}  // namespace
