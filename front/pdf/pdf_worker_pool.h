// Jobs run in processes forked from this one, so that the document read
// here is shared copy-on-write instead of opened again per worker, and a
// worker can be ended at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sheafpdf {

struct PoolFailure {
  size_t job = 0;
  std::string message;
};

enum class PoolEnd { Done, Stopped, Failed };

// Runs `work(job)` for each job of `order` (taken in that order) in up to
// `workers` processes: the first is measured on the shortest job, and more
// are started only while the memory each really takes (what it does not
// share with this process) keeps the whole tree within half the free memory
// and within 1.5 times one process doing all the work. A worker grows with
// each job (what it touches of this process's memory becomes its own):
// when another job like the first would take it past that job's size and
// a quarter (at least 32 MB more), it ends after its job and a fresh one is
// forked in its place. `work` throws
// std::exception on failure. `done(job)`
// is called here as each job ends well. At the first failure (or a worker
// that dies) the workers are ended and `failure` says which job and why;
// `stopped` (when set) is asked every few tens of milliseconds; once it says
// so they are ended at once. Every worker has ended when this returns.
// The workers are forked from the calling process, which must then have no
// other thread: a lock another thread held at the fork (the allocator's, a
// library's) would stay locked in the worker for ever.
PoolEnd RunInWorkers(const std::vector<size_t>& order, size_t workers, const std::function<void(size_t)>& work,
                     const std::function<void(size_t)>& done, const std::function<bool()>& stopped,
                     PoolFailure& failure);

// Thrown by `work` in RunHere when it has asked `stopped` itself mid-job
// and been told to stop. Not a std::exception, so that no handler of the
// library's or ours takes it for a failure.
struct WorkStopped {};

// Runs `work(job)` for each job of `order` here, one after the other, for
// a single writer: forked, it would copy most of what it touches of this
// process's memory (reading an object writes its reference count), and
// the tree would hold the document twice. `stopped` is asked between jobs,
// and `work` may ask it within one and throw WorkStopped; `done`, `failure`
// and the result are as for RunInWorkers.
PoolEnd RunHere(const std::vector<size_t>& order, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done, const std::function<bool()>& stopped, PoolFailure& failure);

// How many workers the memory available affords beside this process, as
// each may grow to about this process's size: at least one.
size_t AffordableWorkers(size_t wanted);

}  // namespace sheafpdf
