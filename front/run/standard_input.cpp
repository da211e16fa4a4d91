/*
 * Copies standard input to a file in pieces of at most 64 KiB. Each turn checks the signals and
 * the deadline, waits for input, reads once and writes that piece out completely before reading
 * again.
 */
#include "front/run/standard_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "front/run/failure.h"
#include "front/run/owned_fd.h"

namespace sheafcast {
namespace {

std::string Why() { return std::strerror(errno); }

}  // namespace

void CopyStandardInput(const std::string& path, const SignalWatch& signals, const RunDeadline& deadline) {
  // Checked before the open, so a refused terminal leaves no file behind.
  if (isatty(STDIN_FILENO))
    throw Failure("-: standard input is a terminal; give the PDF through a pipe or a redirection (< file.pdf)",
                  kExitUsage);
  OwnedFd out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.Get() < 0) throw Failure("cannot write " + path + " (" + Why() + ")");
  std::vector<char> buffer(1 << 16);
  for (;;) {
    signals.ThrowIfArrived();
    if (deadline.Passed()) throw deadline.Exceeded();
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
    // A tick at most, so that the deadline is seen on time.
    if (poll(waits, 2, 100) < 0) {
      if (errno == EINTR) continue;
      throw Failure("-: cannot wait for standard input (" + Why() + ")");
    }
    if (waits[1].revents != 0) signals.ThrowIfArrived();
    // Nothing came within the tick. Testing for any event, not just POLLIN, matters: a closed pipe
    // may report only POLLHUP, and the read then returns 0 and ends the loop.
    if (waits[0].revents == 0) continue;
    const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw Failure("-: cannot read standard input (" + Why() + ")");
    }
    if (n == 0) break;
    // A write may take less than asked: of 65536 bytes, 40000 may go first, then the remaining
    // 25536 from offset 40000.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out.Get(), buffer.data() + done, size_t(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        throw Failure("cannot write " + path + " (" + Why() + ")");
      }
      done += w;
    }
  }
  // Some file systems report a failed write only at close.
  if (out.Close() != 0) throw Failure("cannot write " + path + " (" + Why() + ")");
}

}  // namespace sheafcast
