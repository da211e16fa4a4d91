// SIGINT, SIGTERM and SIGHUP are blocked from the start and read from a
// signalfd, so that they never interrupt a cleanup half way: the wait loops
// poll the descriptor, the other steps check it between their parts, and an
// arrived signal becomes an Interrupted exception.
#pragma once

#include <csignal>

namespace sheafcast {

class SignalWatch {
 public:
  // Call first in main, before any thread starts: threads inherit the mask.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable when a watched signal is pending.
  int Fd() const { return fd_; }
  // The mask a child process should start with (the one before ours).
  const sigset_t& OriginalMask() const { return original_; }
  const sigset_t& Watched() const { return watched_; }

  // Throws Interrupted when a watched signal has arrived.
  void ThrowIfArrived() const;
  // The signal that arrived, 0 for none; consumes it.
  int Take() const;

 private:
  sigset_t watched_, original_;
  int fd_ = -1;
};

}  // namespace sheafcast
