#include "front/host/host_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <sstream>

#include "exchange/host_invocation.h"
#include "exchange/job_lines.h"
#include "exchange/printable.h"
#include "front/host/process_group.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

using Clock = std::chrono::steady_clock;

// Once the host has exited, all it wrote is in the pipes: that is read, and
// the run stops waiting. Wine's daemons (a warm server's services) may hold
// the pipes open for minutes; their output, if any, is not the host's. The
// bound keeps a writer that never pauses from holding the run.
constexpr auto kDrain = std::chrono::seconds(2);
constexpr size_t kStderrKept = size_t{64} * 1024;
constexpr int kTickMs = 50;
// Once the limit has passed, or a signal came with the limit near, the
// host's tree has this long for SIGTERM, and as long again after SIGKILL,
// so that the run ends within a second of its limit.
constexpr auto kGraceAtLimit = std::chrono::milliseconds(400);

std::string FirstLine(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) return line.substr(0, line.find_last_not_of('\r') + 1);
  return "";
}

// What a failed host said: its last "sheafhost: ..." line, or its first line.
Failure HostFailure(int status, const std::string& err) {
  if (WIFSIGNALED(status)) return Failure("the host was ended by signal " + std::to_string(WTERMSIG(status)));
  const int code = WEXITSTATUS(status);
  std::istringstream in(err);
  std::string line, said;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(sheafexchange::kHostLinePrefix, 0) == 0)
      said = line.substr(sizeof sheafexchange::kHostLinePrefix - 1);
  }
  if (said.size() > sheafexchange::kMaxLineBytes) said = sheafexchange::Quoted(said);
  if (!said.empty()) return Failure(said, code == sheafexchange::kHostExitUsage ? kExitUsage : kExitFailure);
  const std::string first = FirstLine(err);
  return Failure("the host failed (exit " + std::to_string(code) + ")" +
                 (first.empty() ? "" : ": " + sheafexchange::Quoted(first)));
}

// Splits a stream into lines of at most kMaxLineBytes: of a longer one only
// its beginning is kept (for the line that refuses it), the rest is dropped
// as it comes, up to its end.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<void(const std::string&)>& onLine) : onLine_(onLine) {}
  void Add(const char* data, size_t n) {
    for (size_t from = 0; from < n;) {
      const char* nl = static_cast<const char*>(std::memchr(data + from, '\n', n - from));
      const size_t upTo = nl != nullptr ? size_t(nl - data) : n;
      Take(data + from, upTo - from);
      if (nl == nullptr) break;
      Emit();
      from = upTo + 1;
    }
  }
  void Finish() {
    if (!pending_.empty() || tooLong_) Emit();
  }

 private:
  void Take(const char* data, size_t n) {
    const size_t room = sheafexchange::kMaxLineBytes - 1 - std::min(pending_.size(), sheafexchange::kMaxLineBytes - 1);
    if (n > room) tooLong_ = true;
    pending_.append(data, std::min(n, room));
  }
  void Emit() {
    std::string line;
    line.swap(pending_);
    if (tooLong_) {
      tooLong_ = false;
      std::cerr << "sheafcast: the host wrote a line longer than " << sheafexchange::kMaxLineBytes
                << " bytes; it was refused: " << sheafexchange::Printable(sheafexchange::Quoted(line)) << std::endl;
      return;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();  // Wine's console ends lines with CR LF
    onLine_(line);
  }

  const std::function<void(const std::string&)>& onLine_;
  std::string pending_;
  bool tooLong_ = false;
};

}  // namespace

void RunHost(const ChildProgram& command, const SignalWatch& signals, const HostLimits& limits,
             const std::function<void(const std::string&)>& onLine, const std::function<void()>& meanwhile) {
  ProcessGroup host(command, signals.OriginalMask());
  if (meanwhile) meanwhile();
  // The grace for ending the tree: the usual one unless the limit is near.
  const auto grace = [&]() -> Clock::duration {
    if (!limits.until) return ProcessGroup::kGrace;
    return std::clamp<Clock::duration>(*limits.until - Clock::now(), kGraceAtLimit, ProcessGroup::kGrace);
  };
  std::optional<Clock::time_point> drainUntil;
  LineSplitter lines(onLine);
  // The launcher's notes reach the person at once; the rest is kept for a failure's reason.
  const std::function<void(const std::string&)> passNote = [](const std::string& line) {
    if (line.rfind(sheafexchange::kLauncherNotePrefix, 0) == 0) std::cerr << line << std::endl;
  };
  LineSplitter notes(passNote);
  std::string err;
  int status = 0;
  char buffer[8192];

  for (;;) {
    if (!drainUntil && host.Exited(&status)) drainUntil = Clock::now() + kDrain;
    if (drainUntil && ((host.StdoutFd() < 0 && host.StderrFd() < 0) || Clock::now() >= *drainUntil)) break;
    if (limits.until && Clock::now() >= *limits.until) {
      host.End(kGraceAtLimit, kGraceAtLimit);
      throw Failure(limits.exceeded);
    }
    pollfd fds[3] = {{signals.Fd(), POLLIN, 0}, {host.StdoutFd(), POLLIN, 0}, {host.StderrFd(), POLLIN, 0}};
    if (poll(fds, 3, drainUntil ? 0 : kTickMs) < 0 && errno != EINTR) throw Failure("cannot wait for the host");
    const short ready = POLLIN | POLLHUP | POLLERR;
    if (drainUntil && !(fds[1].revents & ready) && !(fds[2].revents & ready)) break;  // all it wrote is read
    if (fds[0].revents & POLLIN) {
      if (const int s = signals.Take()) {
        const Clock::duration g = grace();
        host.End(g, g);
        throw Interrupted{s};
      }
    }
    if (fds[1].revents & ready) {
      const ssize_t n = read(host.StdoutFd(), buffer, sizeof buffer);
      if (n > 0) lines.Add(buffer, size_t(n));
      else if (n == 0 || errno != EINTR) host.CloseStdout();
    }
    if (fds[2].revents & ready) {
      const ssize_t n = read(host.StderrFd(), buffer, sizeof buffer);
      if (n > 0) {
        notes.Add(buffer, size_t(n));
        err.append(buffer, size_t(n));
        if (err.size() > 2 * kStderrKept) err.erase(0, err.size() - kStderrKept);
      } else if (n == 0 || errno != EINTR) {
        host.CloseStderr();
      }
    }
  }
  lines.Finish();
  notes.Finish();
  host.End(grace(), grace());  // whatever of the tree is left
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == sheafexchange::kHostExitSuccess)) throw HostFailure(status, err);
}

}  // namespace sheafcast
