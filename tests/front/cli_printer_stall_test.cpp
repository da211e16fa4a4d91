// A CUPS server that takes the connection and never answers, reached
// through CUPS_SERVER: a listening socket this test owns. Each way the
// front asks CUPS (--list-printers, --printer, --dry-run --printer) ends
// with one clear line and a failing exit within the request's bound, and a
// SIGTERM sent while the front waits inside the request ends it at once.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "cli_front_test.h"
#include "cli_loopback_server.h"

namespace clitest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// Accepts every connection on a loopback port, reads what comes and never answers.
class SilentServer {
 public:
  SilentServer() {
    if (server_.Port() == 0) ADD_FAILURE() << "no loopback listener";
  }
  std::string Address() const { return server_.Address(); }
  // Bytes of a request have come in: the front is waiting for the answer.
  bool Asked() const { return received_ > 0; }

 private:
  std::atomic<long> received_{0};
  LoopbackServer server_{[this](int, const char*, size_t n) { received_ += long(n); }};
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
