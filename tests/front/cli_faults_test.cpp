// Faults around the host: one that never answers (SHEAFCAST_HOST names a
// stand-in), signals in the middle of a run, a host that asks for pages the
// document does not have. Every way out ends the host's whole process tree
// and leaves nothing behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "cli_front_test.h"
#include "fixtures.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

class FaultsTest : public FrontTest {
 protected:
  RunSetup StandIn(const std::string& how) {
    RunSetup s;
    s.env = {{"SHEAFCAST_HOST", CLI_STAND_IN_HOST}, {"CLI_STAND_IN", how}, {"CLI_STAND_IN_PIDS", pids}};
    return s;
  }
  // The stand-in and its two children, all ended.
  void ExpectTreeGone() {
    std::ifstream in(pids);
    std::vector<pid_t> listed;
    for (pid_t p; in >> p;) listed.push_back(p);
    ASSERT_EQ(listed.size(), 3u) << "the stand-in did not start";
    for (pid_t p : listed) EXPECT_TRUE(Gone(p)) << "process " << p << " is still there";
  }
  const std::string pids = scratch / "stand-in.pids";
};

// Writes a generated manual from a child process, so that the generator's
// heap (a big manual's objects, freed) does not slow this process's next
// allocations, which the time measured would include.
void WriteManualApart(const std::string& path, int pages, int bookmarks) {
  const pid_t pid = fork();
  if (pid == 0) {
    sheafpdfgen::WriteManual(path, pages, bookmarks);
    _exit(0);
  }
  int status = -1;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the manual was not written";
}

struct LimitCase {
  const char* name;
  int pages, bookmarks;  // a generated manual; 0: the sample
  int seconds;           // --timeout
};

// Nobody answers: --timeout bounds the whole run, from start to exit, at the
// limit plus a second's grace, although one of the host's children ignores
// SIGTERM, and on a big manual, whose parsed document is not taken apart on
// the way out. One line names the limit; nothing is left. (A big manual that
// is still being read at the limit ends the same way, before any host, and
// so does one whose jobs' writing is still being prepared beside the host.)
TEST_F(FaultsTest, TheTimeLimitBoundsTheRunsWallTime) {
  const std::vector<LimitCase> cases = {
      {"the sample", 0, 0, 2},
      {"a manual of 200,000 pages and 20,000 bookmarks", 200000, 20000, 8},
  };
  // The front's own bound is one second; the rest is for a loaded machine
  // to start and reap a process.
  constexpr auto kGrace = std::chrono::milliseconds(1500);
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pdf = kSample;
    if (c.pages > 0) WriteManualApart(pdf = scratch / "manual.pdf", c.pages, c.bookmarks);
    std::remove(pids.c_str());
    const auto started = std::chrono::steady_clock::now();
    const RunResult r =
        Run({pdf, "-s", "1", "--yes", "--timeout", std::to_string(c.seconds), "--out", out}, StandIn("hang"));
    const auto took = std::chrono::steady_clock::now() - started;
    std::cout << "[ FIGURE   ] " << c.name << ": --timeout " << c.seconds << " ended after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms"
              << (Exists(pids) ? "" : ", while reading the file") << "\n";
    EXPECT_LT(took, std::chrono::seconds(c.seconds) + kGrace);
    ExpectRefused(r, "the run did not finish within " + std::to_string(c.seconds) + " seconds");
    EXPECT_EQ(r.FrontLines(), std::vector<std::string>{"sheafcast: the run did not finish within " +
                                                       std::to_string(c.seconds) + " seconds"});
    EXPECT_EQ(r.code, 1);
    // The big manual's limit may come while it is read (no host yet) or
    // while its jobs' writing is prepared beside the host.
    if (c.pages == 0) {
      EXPECT_THAT(r.err, HasSubstr("Loaded the stand-in."));
    }
    if (c.pages == 0 || Exists(pids)) ExpectTreeGone();
  }
}

struct SignalCase {
  int signal;
  bool outThere;  // the output folder exists before the run
};

class SignalTest : public FaultsTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, ASignalMidRunEndsEverythingAndLeavesNothing) {
  const SignalCase c = GetParam();
  if (c.outThere) mkdir(out.c_str(), 0755);
  RunSetup setup = StandIn("hang");
  setup.whileRunning = [this, c](pid_t front) {
    if (WaitForFile(pids, 60)) kill(front, c.signal);
  };
  // The default limit is far off: only the signal ends this run.
  const RunResult r = Run({kSample, "-s", "1", "--yes", "--out", out}, setup);
  EXPECT_EQ(r.code, 128 + c.signal) << r.err;
  EXPECT_EQ(r.FrontLines(), std::vector<std::string>{}) << r.err;
  ExpectTreeGone();
  if (c.outThere) {
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{}) << "staging folder or lock left";
  } else {
    EXPECT_FALSE(Exists(out));
  }
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SignalTest,
                         ::testing::Values(SignalCase{SIGTERM, false}, SignalCase{SIGHUP, false},
                                           SignalCase{SIGINT, false}, SignalCase{SIGTERM, true},
                                           SignalCase{SIGINT, true}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal)) +
                                  (info.param.outThere ? "_OutThere" : "");
                         });

TEST_F(FaultsTest, JobsOutsideTheDocumentAreRefused) {
  RunSetup setup = StandIn("report");
  setup.env["CLI_STAND_IN_REPORT"] =
      R"({"jobs": [{"first": 0, "last": 1, "psLevel": 2, "binaryOK": 1, "shrinkToFit": 0},)"
      R"( {"first": 18, "last": 20, "psLevel": 2, "binaryOK": 1, "shrinkToFit": 0}],)"
      R"( "alerts": [], "dialog": "", "answer": "OK"})";
  ExpectRefused(Run({kSample, "-s", "1", "--yes", "--out", out}, setup),
                "the plug-in asked for pages 19-21, outside the document's 20");
}

TEST_F(FaultsTest, AHostThatRefusesItsInputGivesItsReason) {
  const RunResult r = Run({kSample, "-s", "1", "--yes", "--out", out}, StandIn("refuse"));
  ExpectRefused(r, "CLI_STAND_IN is not set");
  EXPECT_EQ(r.code, 2);
}

}  // namespace
}  // namespace clitest
