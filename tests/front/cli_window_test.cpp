// The front's side of the viewer window, with a stand-in for the window
// (the window itself is driven with real input in the Wine tests): on a
// display, with nothing selected and no answer, the front serves the window
// pictures of pages as it asks for them and writes each command's jobs as
// soon as the command returns, numbering them on across commands.
#include <filesystem>
#include <sstream>

#include <signal.h>

#include "cli_front_test.h"
#include "exchange/test_holds.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

class WindowTest : public FrontTest {
 protected:
  RunSetup Window(const std::string& report) {
    RunSetup s;
    s.env = {{"SHEAFCAST_HOST", CLI_STAND_IN_HOST},
             {"CLI_STAND_IN", "window"},
             {"CLI_STAND_IN_REPORT", report},
             {"DISPLAY", ":sheafcast-test"}};
    return s;
  }
  static std::string OneJob(int first, int last) {
    return R"({"jobs": [{"first": )" + std::to_string(first) + R"(, "last": )" + std::to_string(last) +
           R"(, "psLevel": 2, "binaryOK": 1, "shrinkToFit": 0}], "alerts": [], "dialog": "x", "answer": "OK"})";
  }
};

TEST_F(WindowTest, PicturesAreMadeAndEachCommandsJobsWrittenAsItReturns) {
  const RunResult r = Run({kSample, "--out", out}, Window(OneJob(1, 3)));
  // The stand-in exits 3 when the picture it asked for never came.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"sample-job001-pages2-4.pdf", "sample-job002-pages2-4.pdf"}));
  EXPECT_EQ(PageNumbers(out + "/sample-job002-pages2-4.pdf"), Span(2, 4));
  EXPECT_THAT(r.out, HasSubstr("written to"));
}

TEST_F(WindowTest, ACommandWhoseJobsCannotBeWrittenIsSaidAndTheWindowStays) {
  const RunResult r = Run({kSample, "--out", out}, Window(OneJob(0, 40)));
  EXPECT_EQ(r.code, 1);
  const std::vector<std::string> lines = r.ErrLines();
  ASSERT_EQ(lines.size(), 2u) << r.err;  // one line for each of the two commands
  EXPECT_THAT(lines[0], HasSubstr("sheafcast: the plug-in asked for pages 1-41, outside the document's 20"));
  EXPECT_FALSE(Exists(out)) << "a session that wrote nothing leaves no folder";
}

// Started from a file manager, nobody sees standard error: a refusal
// before the window shows (not of the file, which the window explains) goes
// to the window's alert box too.
TEST_F(WindowTest, ARefusalBeforeTheWindowShowsInAnAlertToo) {
  RunSetup setup = Window("");
  setup.env["CLI_STAND_IN"] = "alert";
  const std::string args = scratch / "alert-args";
  setup.env["CLI_STAND_IN_ARGS"] = args;
  const std::string aFile = scratch / "a-file";
  WriteWhole(aFile, "");
  const RunResult r = Run({kSample, "--out", aFile + "/out"}, setup);
  ExpectRefused(r, "cannot write there");
  EXPECT_THAT(ReadWhole(args), ::testing::StartsWith("--no-jobs-table\n--alert\n"));
}

// The window's File > Open... on the front's side: each file the window asks
// for is read and answered (exchange/open_document.h), the command line's as
// its first request, answered once read while the host starts; a file that
// opens becomes the one whose pictures are made, and the first of the recent
// files.
TEST_F(WindowTest, EachFileTheWindowAsksForIsAnsweredAndTheOneOpenedShown) {
  const std::string locked = WriteFixture("encrypted-password", scratch / "locked.pdf");
  const std::string damaged = WriteFixture("truncated", scratch / "truncated.pdf");
  const std::string plain = WriteFixture("no-outline", scratch / "plain.pdf");
  const std::string noPrint = WriteFixture("no-print", scratch / "no-print.pdf");
  struct Case {
    std::string name, file;
    std::vector<std::string> lines;    // what the window says, in turn
    std::string args;                  // what the host is started with, in part
    std::vector<std::string> answers;  // the kinds and texts of the answers, without the description's name
    int code = 0;                      // a session that showed no document fails
  };
  const std::vector<Case> cases = {
      {"damaged",
       damaged,
       {"open 1 " + damaged},
       "--open\n" + damaged + "\n",
       {"refused\n" + damaged + ": damaged"},
       1},
      {"opened, then one missing",
       kSample,
       {"open 1 " + std::string(kSample), "open 2 " + scratch / "gone.pdf"},
       "--open\n" + std::string(kSample) + "\n",
       {"opened\n", "refused\n" + scratch / "gone.pdf: no such file"}},
      {"password wrong, then right",
       locked,
       {"open 1 " + locked, "password 1 guess", "password 1 secret"},
       "--open\n" + locked + "\n",
       {"password\nPassword for " + locked + ": ", "password\nWrong password. Password for " + locked + ": ",
        "opened\n"}},
      {"no bookmarks, then forbids printing",
       plain,
       {"open 1 " + plain, "open 2 " + noPrint},
       "--open\n" + plain + "\n",
       {"opened\nthe PDF has no bookmarks", "opened\nprinting is not allowed for this document"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSetup setup = Window("");
    setup.env["CLI_STAND_IN"] = "open";
    const std::string lines = scratch / "lines", args = scratch / "args", answers = scratch / "answers";
    std::string said;
    for (const std::string& l : c.lines) said += l + "\n";
    WriteWhole(lines, said);
    std::filesystem::remove(answers);
    setup.env["CLI_STAND_IN_LINES"] = lines;
    setup.env["CLI_STAND_IN_ARGS"] = args;
    setup.env["CLI_STAND_IN_ANSWERS"] = answers;
    const RunResult r = Run({c.file, "--out", out}, setup);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_THAT(ReadWhole(args), HasSubstr(c.args));
    // Each answer's kind and text (for "opened", the view-only reason after the description's name).
    std::vector<std::string> got;
    std::istringstream in(ReadWhole(answers));
    for (std::string kind, text; std::getline(in, kind) && std::getline(in, text);) {
      if (kind == "opened") std::getline(in, text);
      got.push_back(kind + "\n" + text);
    }
    ASSERT_EQ(got.size(), c.answers.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_THAT(got[i], ::testing::StartsWith(c.answers[i]));
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("secret"))) << "the password is shown";
  }
  // The last file opened heads the recent files, for the next session's menu too.
  EXPECT_EQ(ReadWhole(state + "/sheafcast/recent-files"),
            noPrint + "\n" + plain + "\n" + locked + "\n" + std::string(kSample) + "\n");
}

// A signal while the front reads the file the window is to show (held
// there until the test has sent it, the host started meanwhile) ends the
// program at once, the host with it, and leaves nothing in the temp folder.
TEST_F(WindowTest, ASignalWhileAFileIsReadEndsTheHostToo) {
  RunSetup setup = Window("");
  setup.env["CLI_STAND_IN"] = "open";
  const std::string lines = scratch / "lines", args = scratch / "args", held = scratch / "held";
  WriteWhole(lines, "open 1 " + std::string(kSample) + "\n");
  setup.env["CLI_STAND_IN_LINES"] = lines;
  setup.env["CLI_STAND_IN_ARGS"] = args;
  setup.env["CLI_STAND_IN_ANSWERS"] = scratch / "answers";
  setup.env[sheafexchange::kHoldReadingVariable] = held;
  pid_t host = 0;
  setup.whileRunning = [&](pid_t front) {
    ASSERT_TRUE(WaitFor([&] { return Exists(held); }, std::chrono::seconds(60)));
    // The host started as the reading did: its arguments and process id are said once it runs.
    ASSERT_TRUE(WaitFor([&] { return ReadWhole(args).find("pid ") != std::string::npos; }, std::chrono::seconds(60)));
    const std::string said = ReadWhole(args);
    host = std::stoi(said.substr(said.rfind("pid ") + 4));
    kill(front, SIGTERM);
  };
  const RunResult r = Run({kSample, "--out", out}, setup);
  EXPECT_EQ(r.code, 128 + SIGTERM) << r.err;
  ASSERT_GT(host, 0);
  EXPECT_TRUE(WaitFor([&] { return kill(host, 0) != 0; }, std::chrono::seconds(10))) << "the host is left running";
}

}  // namespace
}  // namespace clitest
