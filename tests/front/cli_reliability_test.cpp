// Nothing lost, nothing stuck: a file system that fills up or a file size
// limit mid-write, a signal while the jobs are written, the whole run's time
// limit, a display that does not answer. Each ends with one line naming the
// file or the cause, a non-zero exit, and no job file, staging folder or
// temporary file left. The host is the stand-in (SHEAFCAST_HOST), which
// reports the jobs at once, so that the front's own writing is what is tried.
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>

#include "cli_front_test.h"
#include "exchange/test_holds.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

// The job report of `jobs` jobs of `pagesEach` pages, one after another.
std::string Report(int jobs, int pagesEach) {
  std::string list;
  for (int k = 0; k < jobs; ++k)
    list += std::string(k ? "," : "") + "{\"first\":" + std::to_string(k * pagesEach) +
            ",\"last\":" + std::to_string(k * pagesEach + pagesEach - 1) +
            ",\"psLevel\":2,\"binaryOK\":1,\"shrinkToFit\":0,\"bookmark\":0}";
  return "{\"jobs\":[" + list + "],\"alerts\":[],\"dialog\":\"Print?\",\"answer\":\"OK\"}";
}

// A small file system of its own, mounted for the test (root only).
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& where, const std::string& size) : where_(where) {
    mkdir(where.c_str(), 0755);
    mounted_ = geteuid() == 0 && mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

// The staging folder appears in the output folder when writing begins;
// false when the front ended before it did.
bool WaitForStaging(const std::string& out, pid_t front) {
  bool seen = false;
  WaitFor(
      [&] {
        for (const std::string& name : NamesIn(out))
          if (name.rfind(".sheafcast-staging-", 0) == 0) return seen = true;
        return Gone(front);
      },
      std::chrono::minutes(2), std::chrono::milliseconds(2));
  return seen;
}

class ReliabilityTest : public FrontTest {
 protected:
  RunSetup StandIn(const std::string& report) {
    RunSetup s;
    s.env = {{"SHEAFCAST_HOST", CLI_STAND_IN_HOST}, {"CLI_STAND_IN", "report"}, {"CLI_STAND_IN_REPORT", report}};
    return s;
  }
  // `pages` pages, one bookmark over them all.
  std::string Pdf(int pages) { return WriteTree(scratch / "doc.pdf", pages, {{-1, "All", 1}}); }
};

struct FullCase {
  const char* name;
  int pages, jobs;        // the document and its jobs, of pages / jobs pages each
  const char* tmpfsSize;  // the output folder on a tmpfs this big; "" for none
  long fileLimitKib;      // ulimit -f; 0 for none
  bool tempOnIt;          // the run's temporary folder on the small file system too
  const char* cause;
};

TEST_F(ReliabilityTest, AWriteThatFailsEndsTheRunAndLeavesNoJobFile) {
  const std::vector<FullCase> cases = {
      {"many small jobs on a full disk", 400, 400, "200k", 0, false, "No space left on device"},
      {"one big job on a full disk", 3000, 1, "200k", 0, false, "No space left on device"},
      {"temporary folder on a full disk", 20, 2, "16k", 0, true, "No space left on device"},
      {"one big job past the file size limit", 3000, 1, "", 64, false, "File too large"},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = Pdf(c.pages);
    const std::string disk = scratch / "disk";
    const SmallFileSystem small(disk, *c.tmpfsSize ? c.tmpfsSize : "1m");
    if (*c.tmpfsSize && !small.Mounted()) {
      std::cout << "[ SKIPPED  ] " << c.name << ": no tmpfs (needs root)\n";
      continue;
    }
    const std::string where = *c.tmpfsSize ? disk + "/out" : out;
    RunSetup setup = StandIn(Report(c.jobs, c.pages / c.jobs));
    setup.fileSizeLimitKib = c.fileLimitKib;
    if (c.tempOnIt) {
      // Filled but for a little, so the description itself does not fit.
      WriteWhole(disk + "/filler", std::string(16 * 1024, 'x'));
      mkdir((disk + "/tmp").c_str(), 0700);
      setup.env["TMPDIR"] = disk + "/tmp";
    }
    const RunResult r = c.tempOnIt ? RunSheafcast({pdf, "--all", "--yes", "--out", where}, setup)
                                   : Run({pdf, "--all", "--yes", "--out", where}, setup);
    EXPECT_EQ(r.code, 1) << r.out;
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_THAT(r.err, ::testing::StartsWith(c.tempOnIt ? "sheafcast: cannot " : "sheafcast: cannot write "));
    EXPECT_THAT(r.err, HasSubstr(c.cause));
    EXPECT_FALSE(Exists(where)) << ::testing::PrintToString(NamesIn(where)) << " left";
    if (c.tempOnIt) {
      EXPECT_EQ(NamesIn(disk + "/tmp"), std::vector<std::string>{}) << "the temporary folder is left";
    }
  }
}

// Real signals while the jobs are written: the run ends with 128 + n, and
// no job file or staging folder is left. The front holds its writing after
// the first job until the stop comes (a switch only tests use), so the signal
// comes mid-write however fast the machine. How soon it ended is printed.
TEST_F(ReliabilityTest, ASignalWhileWritingEndsTheRun) {
  const std::string pdf = Pdf(40);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    RunSetup setup = StandIn(Report(4, 10));
    setup.env[sheafexchange::kHoldWritingAtJobVariable] = "1";
    std::chrono::steady_clock::time_point sent;
    setup.whileRunning = [this, signal, &sent](pid_t front) {
      WaitForStaging(out, front);
      sent = std::chrono::steady_clock::now();
      kill(front, signal);
    };
    const RunResult r = Run({pdf, "--all", "--yes", "--out", out}, setup);
    std::cout << "[ FIGURE   ] " << sigabbrev_np(signal) << " while writing: ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count()
              << " ms after it\n";
    EXPECT_EQ(r.code, 128 + signal) << r.err;
    EXPECT_FALSE(Exists(out)) << ::testing::PrintToString(NamesIn(out));
  }
}

// --timeout bounds the whole run, the front's writing too, not only the host
// (which answers at once here). The front holds its writing after the first
// job until the limit stops it, so that the limit is sure to pass mid-write;
// the limit leaves reading the small file and the stand-in's answer seconds
// to spare.
TEST_F(ReliabilityTest, TheTimeLimitBoundsTheWholeRun) {
  RunSetup setup = StandIn(Report(4, 10));
  setup.env[sheafexchange::kHoldWritingAtJobVariable] = "1";
  bool writing = false;
  setup.whileRunning = [this, &writing](pid_t front) { writing = WaitForStaging(out, front); };
  const RunResult r = Run({Pdf(40), "--all", "--yes", "--timeout", "3", "--out", out}, setup);
  EXPECT_TRUE(writing) << "the limit passed before the front began to write";
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.ErrLines(), std::vector<std::string>{"sheafcast: the run did not finish within 3 seconds"});
  EXPECT_FALSE(Exists(out));
}

// A display with no server: refused before anything is read or written,
// whether the dialog or the window was to show there.
TEST_F(ReliabilityTest, ADisplayThatDoesNotAnswerIsRefused) {
  const std::vector<std::vector<std::string>> runs = {{kSample, "-s", "1", "--out", out}, {kSample, "--out", out}};
  for (const auto& args : runs) {
    RunSetup setup;
    setup.env["DISPLAY"] = ":700";
    const RunResult r = Run(args, setup);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.ErrLines(), std::vector<std::string>{"sheafcast: cannot open display :700"});
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(out));
  }
}

}  // namespace
}  // namespace clitest
