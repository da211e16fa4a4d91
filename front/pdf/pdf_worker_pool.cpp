#include "pdf_worker_pool.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "pdf_document.h"

namespace sheafpdf {
namespace {

constexpr int kPollMs = 20;

// The next index into the order, shared by the workers.
class SharedCounter {
 public:
  SharedCounter() {
    void* p = mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw PdfError(std::string("cannot share the job list: ") + std::strerror(errno));
    next_ = new (p) std::atomic<size_t>(0);
  }
  ~SharedCounter() { munmap(next_, sizeof *next_); }
  SharedCounter(const SharedCounter&) = delete;
  SharedCounter& operator=(const SharedCounter&) = delete;
  size_t Take() { return next_->fetch_add(1); }

 private:
  std::atomic<size_t>* next_;
};

struct Worker {
  pid_t pid = -1;
  int fd = -1;          // the read end of its report pipe
  std::string pending;  // an unfinished report line
  long current = -1;    // the job it started and has not reported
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

[[noreturn]] void WorkerMain(int fd, pid_t parent, const std::vector<size_t>& order, SharedCounter& counter,
                             const std::function<void(size_t)>& work) {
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
  for (size_t i; (i = counter.Take()) < order.size();) {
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
    Say(fd, "D " + std::to_string(job) + "\n");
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
  SharedCounter counter;
  Workers pool;
  const pid_t self = getpid();
  for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      if (pool.list.empty()) throw PdfError(std::string("cannot start a writer: ") + std::strerror(errno));
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      for (Worker& w : pool.list) close(w.fd);
      WorkerMain(ends[1], self, order, counter, work);
    }
    const int forkError = errno;
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      if (pool.list.empty()) throw PdfError(std::string("cannot start a writer: ") + std::strerror(forkError));
      break;  // fewer workers do the same jobs
    }
    pool.list.push_back({pid, ends[0], {}, -1});
  }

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
          const size_t job = size_t(std::strtoull(line.c_str() + 2, nullptr, 10));
          if (line[0] == 'S') {
            w.current = long(job);
          } else if (line[0] == 'D') {
            w.current = -1;
            ++finished;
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
    }
  }
  if (finished != order.size()) return fail(order[finished < order.size() ? finished : 0], "a job was not written");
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
  const long long each = std::max<long long>(rssKb, 32 * 1024);
  const size_t affordable = size_t(std::max<long long>(1, availableKb / 2 / each));
  return std::max<size_t>(1, std::min(wanted, affordable));
}

}  // namespace sheafpdf
