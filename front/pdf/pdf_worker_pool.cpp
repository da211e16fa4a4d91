#include "pdf_worker_pool.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "pdf_document.h"

namespace sheafpdf {
namespace {

constexpr int kPollMs = 20;
// A writer's size is read exactly (smaps_rollup) at most every kSizeCheckMs,
// and no more often than kSizeCheckCostShare times what the last read cost:
// a read walks every page table entry of the writer, 20-30 ms of kernel
// time for one forked from a front of a gigabyte, which on one core is time
// taken from the writer itself. Between two reads its growth is followed by
// its page faults (each makes at most a page its own), which it reports
// after every job.
constexpr long long kSizeCheckMs = 100;
constexpr long long kSizeCheckCostShare = 50;
constexpr size_t kSlots = 64;  // writers at once, at most

// One flag per writer's slot, shared: set, the writer ends before its next
// job (and a fresh one is forked in its place).
class RetireFlags {
 public:
  RetireFlags() {
    void* p = mmap(nullptr, sizeof(Flags), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw PdfError(std::string("cannot share the writers' flags: ") + std::strerror(errno));
    flags_ = new (p) Flags();
  }
  ~RetireFlags() { munmap(flags_, sizeof(Flags)); }
  RetireFlags(const RetireFlags&) = delete;
  RetireFlags& operator=(const RetireFlags&) = delete;
  std::atomic<std::uint8_t>& operator[](size_t slot) { return flags_->at[slot]; }

 private:
  struct Flags {
    std::atomic<std::uint8_t> at[kSlots] = {};
  };
  Flags* flags_;
};

long long ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

long long NowMs() { return ClockMs(CLOCK_MONOTONIC); }

// The page faults this process has taken that needed no reading: each
// gave it a page (a copy of its parent's, or a new one), at most a page of
// its own.
long long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The jobs of the order not yet taken, [front, back), shared by the
// workers: most take from the front (the longest first), the first worker
// its first job from the back (the shortest), to be measured soon.
class SharedCounter {
 public:
  explicit SharedCounter(size_t jobs) {
    void* p =
        mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw PdfError(std::string("cannot share the job list: ") + std::strerror(errno));
    span_ = new (p) std::atomic<std::uint64_t>(Pack(0, std::uint32_t(jobs)));
  }
  ~SharedCounter() { munmap(span_, sizeof *span_); }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  // An index into the order, or none (SIZE_MAX) when every job is taken.
  size_t Take(bool fromBack) {
    std::uint64_t now = span_->load();
    for (;;) {
      const std::uint32_t front = std::uint32_t(now >> 32), back = std::uint32_t(now);
      if (front >= back) return SIZE_MAX;
      const std::uint64_t next = fromBack ? Pack(front, back - 1) : Pack(front + 1, back);
      if (span_->compare_exchange_weak(now, next)) return fromBack ? back - 1 : front;
    }
  }
  bool AllTaken() const {
    const std::uint64_t now = span_->load();
    return std::uint32_t(now >> 32) >= std::uint32_t(now);
  }

 private:
  static std::uint64_t Pack(std::uint32_t front, std::uint32_t back) { return std::uint64_t(front) << 32 | back; }
  std::atomic<std::uint64_t>* span_;
};

// Kilobytes from a /proc file's "Key:   123 kB" line; -1 when not there.
long long ProcKb(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  for (std::string word; in >> word;) {
    if (word == key) {
      long long kb = -1;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

// What a worker holds that its parent does not share with it: what it
// parsed and wrote itself, and the pages it changed of the parent's.
long long PrivateKb(pid_t pid) {
  const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
  const long long clean = ProcKb(rollup, "Private_Clean:"), dirty = ProcKb(rollup, "Private_Dirty:");
  return clean < 0 || dirty < 0 ? -1 : clean + dirty;
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;          // the read end of its report pipe
  std::string pending;  // an unfinished report line
  long current = -1;    // the job it started and has not reported
  size_t slot = 0;      // its retire flag
  bool retiring = false;
  long long checkedMs = 0;   // when its size was last read exactly
  long long readKb = 0;      // what that read said (a fresh writer: none)
  long long faultsRead = 0;  // its page faults then
  long long sizeKb = 0;      // its size now: as read, and a page a fault since
};

// The workers started, each ended and reaped on every way out.
class Workers {
 public:
  ~Workers() { EndAll(); }
  std::vector<Worker> list;
  // All are killed before any is waited for: they end side by side.
  void EndAll() {
    for (Worker& w : list)
      if (w.pid > 0) kill(w.pid, SIGKILL);
    for (Worker& w : list) {
      if (w.pid > 0) Reap(w);
      if (w.fd >= 0) close(w.fd);
      w.fd = -1;
    }
  }
  static int Reap(Worker& w) {
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.pid = -1;
    return status;
  }
};

void Say(int fd, const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);  // nobody listens any more
    done += size_t(n);
  }
}

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

[[noreturn]] void WorkerMain(int fd, pid_t parent, const std::vector<size_t>& order, SharedCounter& counter, bool pilot,
                             std::atomic<std::uint8_t>& retire, const std::function<void(size_t)>& work) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  // A file-size limit makes writes fail with a cause, not end the worker.
  // The signals that end a run are the caller's to act on (it sets the
  // stop flag, and the workers are killed): a worker they ended first
  // would look like a failed job.
  for (int s : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, SIG_IGN);
  // A writer allocates and frees a stream buffer of 64 KB per stream among
  // many small objects: without fast bins, freeing small objects never costs
  // a sweep; a large top pad and trim threshold keep memory from going back
  // and forth to the system. Its memory goes when it ends anyway.
  mallopt(M_MXFAST, 0);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  for (size_t i; !retire.load() && (i = counter.Take(pilot)) < order.size(); pilot = false) {
    const size_t job = order[i];
    Say(fd, "S " + std::to_string(job) + "\n");
    try {
      work(job);
    } catch (const std::exception& e) {
      Say(fd, "F " + std::to_string(job) + " " + OneLine(e.what()) + "\n");
      _exit(1);
    } catch (...) {
      Say(fd, "F " + std::to_string(job) + " failed\n");
      _exit(1);
    }
    Say(fd, "D " + std::to_string(job) + " " + std::to_string(MinorFaults()) + "\n");
  }
  _exit(0);
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return std::string("the writer ended by signal: ") + strsignal(WTERMSIG(status));
  return "the writer ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

PoolEnd RunInWorkers(const std::vector<size_t>& order, size_t workers, const std::function<void(size_t)>& work,
                     const std::function<void(size_t)>& done, const std::function<bool()>& stopped,
                     PoolFailure& failure) {
  if (order.empty()) return PoolEnd::Done;
  SharedCounter counter(order.size());
  RetireFlags retire;
  Workers pool;
  const pid_t self = getpid();
  // False when no writer more can be started (the first failing throws).
  const auto start = [&](bool pilot) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      if (pool.list.empty()) throw PdfError(std::string("cannot start a writer: ") + std::strerror(errno));
      return false;
    }
    // The lowest slot no live writer holds.
    size_t slot = 0;
    for (bool taken = true; taken && slot < kSlots; taken ? ++slot : slot) {
      taken = false;
      for (const Worker& w : pool.list) taken = taken || (w.pid > 0 && w.slot == slot);
    }
    if (slot == kSlots) {
      close(ends[0]);
      close(ends[1]);
      return false;
    }
    retire[slot] = 0;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      for (Worker& w : pool.list)
        if (w.fd >= 0) close(w.fd);
      WorkerMain(ends[1], self, order, counter, pilot, retire[slot], work);
    }
    const int forkError = errno;
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      if (pool.list.empty()) throw PdfError(std::string("cannot start a writer: ") + std::strerror(forkError));
      return false;  // fewer workers do the same jobs
    }
    Worker started;
    started.pid = pid;
    started.fd = ends[0];
    started.slot = slot;
    started.checkedMs = NowMs();
    pool.list.push_back(std::move(started));
    return true;
  };
  const auto live = [&] {
    size_t n = 0;
    for (const Worker& w : pool.list) n += w.pid > 0 ? 1 : 0;  // one ending still holds its memory
    return n;
  };
  // The first writer is measured on its first job (the shortest); the others
  // are started one a turn while the tree, at what each writer really holds
  // beside this process (the largest so far), stays within half the memory
  // free at the start and within 1.5 times this process and one writer: the
  // size of one process that does the whole work.
  const size_t wanted = std::max<size_t>(workers, 1);
  const long long selfKb = std::max(0LL, ProcKb("/proc/self/status", "VmRSS:"));
  const long long freeKb = ProcKb("/proc/meminfo", "MemAvailable:");
  bool measured = false, growing = wanted > 1;
  // A writer grows with every job: what it touches of this process's
  // objects becomes its own copy (their reference counts are written), and
  // stays. Its budget is its first job's size and a quarter more (at least
  // 32 MB more): when another job like the first would pass it, it ends
  // after its job and a fresh one takes its place. Each writer's size
  // follows its job, not the jobs it has written.
  long long budgetKb = -1, firstKb = -1;
  size_t replacements = 0;  // writers ended for their size, to start again
  const auto grow = [&] {
    for (; replacements > 0 && !counter.AllTaken(); --replacements)
      if (!start(false) && live() == 0) throw PdfError(std::string("cannot start a writer: ") + std::strerror(errno));
    replacements = 0;
    if (!growing || !measured || counter.AllTaken()) return;
    // Each writer at the largest seen, and at least at the most it may grow
    // to before it is replaced.
    long long eachKb = std::max(8LL * 1024, budgetKb);
    for (const Worker& w : pool.list)
      if (w.pid > 0) eachKb = std::max(eachKb, w.sizeKb);
    long long allowedKb = (selfKb + eachKb) * 3 / 2;
    if (freeKb > 0) allowedKb = std::min(allowedKb, selfKb + freeKb / 2);
    if (selfKb + (long long)(live() + 1) * eachKb > allowedKb || !start(false) || live() >= wanted) growing = false;
  };
  // Follows a writer's size after a job: from its page faults, read
  // exactly now and then (see kSizeCheckMs); asks it to end when another
  // job like the first would take it past the budget.
  long long readCostMs = 0;  // what the last exact read took
  const long long pageKb = std::max(1L, sysconf(_SC_PAGESIZE) / 1024);
  const auto check = [&](Worker& w, long long faults, bool justMeasured) {
    if (w.retiring) return;
    w.sizeKb = w.readKb + std::max(0LL, faults - w.faultsRead) * pageKb;
    const long long now = NowMs();
    if (justMeasured || now - w.checkedMs >= std::max(kSizeCheckMs, kSizeCheckCostShare * readCostMs)) {
      const long long before = ClockMs(CLOCK_THREAD_CPUTIME_ID);
      const long long kb = PrivateKb(w.pid);
      readCostMs = ClockMs(CLOCK_THREAD_CPUTIME_ID) - before;
      w.checkedMs = NowMs();
      if (kb >= 0) {
        w.readKb = w.sizeKb = kb;
        w.faultsRead = faults;
      }
      if (justMeasured && kb > 0) {
        firstKb = kb;
        budgetKb = std::max(kb * 5 / 4, kb + 32LL * 1024);
      }
    }
    // Another job like the first would take it past its budget.
    if (budgetKb > 0 && w.sizeKb + firstKb > budgetKb) {
      retire[w.slot] = 1;
      w.retiring = true;
    }
  };
  start(true);

  size_t finished = 0;
  const auto fail = [&](size_t job, const std::string& why) {
    failure = {job, why};
    pool.EndAll();
    return PoolEnd::Failed;
  };
  for (;;) {
    if (stopped && stopped()) {
      pool.EndAll();
      return PoolEnd::Stopped;
    }
    grow();  // before the list is pointed into
    std::vector<pollfd> fds;
    std::vector<Worker*> who;
    for (Worker& w : pool.list)
      if (w.fd >= 0) {
        fds.push_back({w.fd, POLLIN, 0});
        who.push_back(&w);
      }
    if (fds.empty()) break;
    const int ready = poll(fds.data(), fds.size(), kPollMs);
    if (ready < 0 && errno != EINTR) throw PdfError(std::string("cannot follow the writers: ") + std::strerror(errno));
    for (size_t k = 0; ready > 0 && k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      Worker& w = *who[k];
      char chunk[4096];
      const ssize_t n = read(w.fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.pending.append(chunk, size_t(n));
        for (size_t eol; (eol = w.pending.find('\n')) != std::string::npos;) {
          const std::string line = w.pending.substr(0, eol);
          w.pending.erase(0, eol + 1);
          char* after = nullptr;
          const size_t job = size_t(std::strtoull(line.c_str() + 2, &after, 10));
          if (line[0] == 'S') {
            w.current = long(job);
          } else if (line[0] == 'D') {
            w.current = -1;
            ++finished;
            check(w, std::strtoll(after, nullptr, 10), !measured);
            measured = true;
            if (done) done(job);
          } else {
            const size_t space = line.find(' ', 2);
            return fail(job, space == std::string::npos ? "failed" : line.substr(space + 1));
          }
        }
        continue;
      }
      // The worker has gone: fine when it had no job left.
      close(w.fd);
      w.fd = -1;
      const int status = Workers::Reap(w);
      if (w.current >= 0) return fail(size_t(w.current), HowItEnded(status));
      if (w.retiring) ++replacements;
    }
  }
  if (finished != order.size()) return fail(order[finished < order.size() ? finished : 0], "a job was not written");
  return PoolEnd::Done;
}

PoolEnd RunHere(const std::vector<size_t>& order, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done, const std::function<bool()>& stopped, PoolFailure& failure) {
  for (const size_t job : order) {
    if (stopped && stopped()) return PoolEnd::Stopped;
    try {
      work(job);
    } catch (const WorkStopped&) {
      return PoolEnd::Stopped;
    } catch (const std::exception& e) {
      failure = {job, OneLine(e.what())};
      return PoolEnd::Failed;
    }
    if (done) done(job);
  }
  return PoolEnd::Done;
}

size_t AffordableWorkers(size_t wanted) {
  long long availableKb = -1, rssPages = -1;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string key; meminfo >> key;) {
    long long value;
    meminfo >> value;
    if (key == "MemAvailable:") {
      availableKb = value;
      break;
    }
    meminfo.ignore(1 << 10, '\n');
  }
  std::ifstream statm("/proc/self/statm");
  long long size;
  statm >> size >> rssPages;
  if (availableKb <= 0 || rssPages <= 0) return std::max<size_t>(wanted, 1);
  const long long rssKb = rssPages * (sysconf(_SC_PAGESIZE) / 1024);
  // Half of what is free, for workers that each might grow to our size.
  const long long each = std::max<long long>(rssKb, 32LL * 1024);
  const size_t affordable = size_t(std::max<long long>(1, availableKb / 2 / each));
  return std::max<size_t>(1, std::min(wanted, affordable));
}

}  // namespace sheafpdf
