// A CUPS server that takes the connection and never answers, reached
// through CUPS_SERVER: a listening socket this test owns. Each way the
// front asks CUPS (--list-printers, --printer, --dry-run --printer) ends
// with one clear line and a failing exit within the request's bound, and a
// SIGTERM sent while the front waits inside the request ends it at once.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "cli_front_test.h"

namespace clitest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Accepts every connection on a loopback port, reads what comes and never answers.
class SilentServer {
 public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback listener";
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SilentServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Bytes of a request have come in: the front is waiting for the answer.
  bool Asked() const { return received_ > 0; }

 private:
  void Serve() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : held_) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) held_.push_back(c);
      }
      char buffer[4096];
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents & POLLIN) {
          const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
          if (n > 0) received_ += n;
        }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::vector<int> held_;
  std::atomic<bool> stop_{false};
  std::atomic<long> received_{0};
  std::thread thread_;
};

class PrinterStallTest : public FrontTest {
 protected:
  SilentServer server;
  const std::vector<std::vector<std::string>> commands = {
      {"--list-printers"},
      {kSample, "-s", "1", "--yes", "--printer", "SheafcastStalled"},
      {kSample, "-s", "1", "--yes", "--dry-run", "--printer", "SheafcastStalled"},
  };
  RunSetup Setup() const {
    RunSetup setup;
    setup.env["CUPS_SERVER"] = server.Address();
    return setup;
  }
};

TEST_F(PrinterStallTest, AServerThatNeverAnswersIsAnErrorWithinTheBound) {
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back());
    const auto start = Clock::now();
    const RunResult r = Run(args, Setup());
    const auto took = Clock::now() - start;
    ExpectRefused(r, "the CUPS server at " + server.Address() + " did not answer within 10 seconds");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "") << "no printers listed, no host run";
    // Loosely: the bound, not the minute libcups would wait on a connection of its own.
    EXPECT_LT(took, seconds(30));
  }
}

TEST_F(PrinterStallTest, ASignalEndsTheWaitAtOnce) {
  for (const auto& args : commands) {
    SCOPED_TRACE(args.back());
    SilentServer own;  // a fresh one: "asked" means asked by this run
    RunSetup setup;
    setup.env["CUPS_SERVER"] = own.Address();
    Clock::time_point signalled{};
    bool asked = false;
    setup.whileRunning = [&](pid_t pid) {
      asked = WaitFor([&] { return own.Asked(); }, std::chrono::milliseconds(20000));
      signalled = Clock::now();
      kill(pid, SIGTERM);
    };
    const RunResult r = Run(args, setup);
    const auto after = Clock::now() - signalled;
    ASSERT_TRUE(asked) << "the front never asked the server";
    EXPECT_EQ(r.code, 128 + SIGTERM) << r.err;
    EXPECT_LT(after, seconds(1)) << "SIGTERM acted on within a second";
  }
}

}  // namespace
}  // namespace clitest
