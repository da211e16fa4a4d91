#include "front/run/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "front/run/failure.h"

namespace sheafcast {

SignalWatch::SignalWatch() {
  sigemptyset(&watched_);
  sigaddset(&watched_, SIGINT);
  sigaddset(&watched_, SIGTERM);
  sigaddset(&watched_, SIGHUP);
  sigprocmask(SIG_BLOCK, &watched_, &original_);
  // A closed stdout, or a file size limit reached, shows as a failed write
  // (EPIPE, EFBIG) with its file named, not as a death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  fd_ = signalfd(-1, &watched_, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw Failure(std::string("cannot watch signals (") + std::strerror(errno) + ")");
}

SignalWatch::~SignalWatch() {
  if (fd_ >= 0) close(fd_);
}

int SignalWatch::Take() const {
  signalfd_siginfo info;
  const ssize_t n = read(fd_, &info, sizeof info);
  return n == ssize_t(sizeof info) ? int(info.ssi_signo) : 0;
}

void SignalWatch::ThrowIfArrived() const {
  if (const int s = Take()) throw Interrupted{s};
}

}  // namespace sheafcast
