/*
 * Opens a PDF that may be encrypted, finding the password in a file or by asking at the terminal.
 * With a password file, that one password decides. Without one, an empty password is tried first,
 * and only a refusal leads to the asker. The asker is a function passed in, and TerminalAsker
 * makes the one that prompts without echo while watching for signals and the deadline.
 */
#include "front/run/password_input.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exchange/printable.h"
#include "front/run/failure.h"
#include "front/run/owned_fd.h"

namespace sheafcast {
namespace {

// Longer is not a password anyone types; PDF passwords of the newer methods
// count only their first 127 bytes.
constexpr size_t kMostPasswordBytes = 1024;
// Counts the answers given; the first try with an empty password is not one of them.
constexpr int kTries = 3;
// The wait ends this often without a key pressed, so a passed deadline is noticed.
constexpr int kPollMilliseconds = 100;

// The terminal without echo for as long as it lives.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    // Must succeed before anything is changed, as saved_ is what the destructor puts back.
    if (tcgetattr(fd_, &saved_) != 0)
      throw Failure(std::string("cannot ask for the password: ") + std::strerror(errno));
    termios quiet = saved_;
    quiet.c_lflag &= tcflag_t(~ECHO);
    // ICANON has the terminal deliver whole lines, so the erase key works before read sees the
    // text, and ECHONL depends on it.
    quiet.c_lflag |= ECHONL | ICANON;  // the line end still shows
    // TCSAFLUSH drops input typed but not yet read, so keys pressed before the prompt do not
    // become part of the password.
    if (tcsetattr(fd_, TCSAFLUSH, &quiet) != 0)
      throw Failure(std::string("cannot ask for the password: ") + std::strerror(errno));
  }
  ~EchoOff() { tcsetattr(fd_, TCSAFLUSH, &saved_); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
};

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Gives nothing when nobody can be asked or the input ends; a bare Enter gives an empty string,
// which counts as an answer.
std::optional<std::string> AskTerminal(const std::string& prompt, const SignalWatch& signals,
                                       const RunDeadline& deadline) {
  // Only a person at the terminal the run reads from is asked: a run whose
  // input is a file or a pipe is a script's.
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  // The terminal is opened by name so that the prompt reaches it even when standard output or
  // error is redirected.
  const OwnedFd tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (tty.Get() < 0) return std::nullopt;
  // A job in the background would be stopped by reading its terminal.
  if (tcgetpgrp(tty.Get()) != getpgrp()) return std::nullopt;
  std::string line;
  {
    const EchoOff quiet(tty.Get());
    if (!WriteAll(tty.Get(), prompt)) return std::nullopt;
    for (;;) {
      pollfd fds[2] = {{tty.Get(), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
      const int ready = poll(fds, 2, kPollMilliseconds);
      if (ready < 0 && errno != EINTR)
        throw Failure(std::string("cannot ask for the password: ") + std::strerror(errno));
      if (fds[1].revents & POLLIN) break;  // the terminal is restored before the signal is acted on
      if (deadline.Passed()) break;
      // Hang-up and error are let through to read, which then reports the end; skipping them would
      // keep the loop turning.
      if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[256];
      const ssize_t n = read(tty.Get(), chunk, sizeof chunk);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return std::nullopt;  // end of input: no password given
      line.append(chunk, size_t(n));
      if (line.size() > kMostPasswordBytes) throw Failure("the password typed is too long");
      if (line.find('\n') != std::string::npos) break;
    }
  }
  // The loop also ends on a signal or the deadline, perhaps with half a line typed. Both checks
  // come before line is used, so that half is not tried as a password.
  signals.ThrowIfArrived();
  if (deadline.Passed()) throw deadline.Exceeded();
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string ReadPasswordFile(const std::string& path) {
  const OwnedFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw Failure(path + ": cannot read the password (" + std::strerror(errno) + ")");
  std::string text;
  char chunk[512];
  for (;;) {
    const ssize_t n = read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure(path + ": cannot read the password (" + std::strerror(errno) + ")");
    if (n == 0) break;
    text.append(chunk, size_t(n));
    // Tested before the length, so a short first line is accepted however much text follows it in
    // the chunk.
    if (text.find('\n') != std::string::npos) break;
    if (text.size() > kMostPasswordBytes) throw Failure(path + ": its first line is too long to be a password");
  }
  // Without a line end, find gives npos and the whole text is kept.
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // Needed beside the check in the loop: if the first 1024 bytes hold no line end and the third
  // chunk brings one at byte 1100, the loop ends before measuring.
  if (text.size() > kMostPasswordBytes) throw Failure(path + ": its first line is too long to be a password");
  if (text.empty()) throw Failure(path + ": holds no password (its first line is empty)");
  return text;
}

// Only PasswordRefused is caught here; any other failure to open goes straight to the caller.
OpenedPdf OpenProtected(const std::string& path, const std::string& passwordFile, const PdfOpener& open,
                        const PasswordAsker& ask) {
  if (!passwordFile.empty()) {
    const std::string password = ReadPasswordFile(passwordFile);
    try {
      return open(password);
    } catch (const PasswordRefused&) {
      throw Failure(path + ": encrypted: the password in " + passwordFile + " does not open it");
    }
  }
  try {
    return open("");
  } catch (const PasswordRefused&) {
    // asked for below
  }
  const std::string prompt = "Password for " + sheafexchange::Printable(path) + ": ";
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // An empty asker counts as no answer, since calling an empty std::function throws.
    const std::optional<std::string> password =
        ask ? ask(attempt == 0 ? prompt : "Wrong password. " + prompt) : std::nullopt;
    if (!password) break;
    try {
      return open(*password);
    } catch (const PasswordRefused&) {
      // The last refusal is reported as a wrong password; leaving the loop for want of an answer
      // gives the message below instead.
      if (attempt + 1 == kTries) throw Failure(path + ": encrypted: the password does not open it");
    }
  }
  throw Failure(path + ": encrypted: needs a password (give it with --password-file FILE, or run on a terminal)");
}

// The asker holds references, so signals and deadline must outlive it.
PasswordAsker TerminalAsker(const SignalWatch& signals, const RunDeadline& deadline) {
  return [&signals, &deadline](const std::string& prompt) { return AskTerminal(prompt, signals, deadline); };
}

}  // namespace sheafcast
