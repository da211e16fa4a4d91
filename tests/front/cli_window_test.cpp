// The front's side of the viewer window, with a stand-in for the window
// (the window itself is driven with real input in the Wine tests): on a
// display, with nothing selected and no answer, the front serves the window
// pictures of pages as it asks for them and writes each command's jobs as
// soon as the command returns, numbering them on across commands.
#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

class WindowTest : public FrontTest {
 protected:
  RunSetup Window(const std::string& report) {
    RunSetup s;
    s.env = {{"SHEAFCAST_HOST", CLI_STAND_IN_HOST}, {"CLI_STAND_IN", "window"}, {"CLI_STAND_IN_REPORT", report},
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
// before the window shows goes to the window's alert box too.
TEST_F(WindowTest, ARefusalBeforeTheWindowShowsInAnAlertToo) {
  RunSetup setup = Window("");
  setup.env["CLI_STAND_IN"] = "alert";
  const std::string args = scratch / "alert-args";
  setup.env["CLI_STAND_IN_ARGS"] = args;
  const std::string plain = WriteFixture("no-outline", scratch / "plain.pdf");
  const RunResult r = Run({plain}, setup);
  ExpectRefused(r, "the PDF has no bookmarks");
  EXPECT_EQ(ReadWhole(args), "--no-jobs-table\n--alert\n" + plain + ": the PDF has no bookmarks\n");
}

}  // namespace
}  // namespace clitest
