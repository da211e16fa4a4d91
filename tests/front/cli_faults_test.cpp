// Faults around the host: one that never answers (SHEAFCAST_HOST names a
// stand-in), signals in the middle of a run, a host that asks for pages the
// document does not have. Every way out ends the host's whole process tree
// and leaves nothing behind.
#include <signal.h>

#include <fstream>

#include "cli_front_test.h"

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

// Nobody answers: the time limit ends the host, one child of which ignores SIGTERM.
TEST_F(FaultsTest, AHostThatNeverAnswersIsEndedAtTheTimeLimit) {
  const RunResult r = Run({kSample, "-s", "1", "--yes", "--timeout", "2", "--out", out}, StandIn("hang"));
  ExpectRefused(r, "the host did not finish within 2 seconds and was ended");
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("Loaded the stand-in."));
  ExpectTreeGone();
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
                           return std::string(sigabbrev_np(info.param.signal)) + (info.param.outThere ? "_OutThere" : "");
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
