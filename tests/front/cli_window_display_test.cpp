// The whole chain a person uses, on the test's X display: `sheafcast
// sample.pdf` opens the viewer window under Wine, and the test types into it
// as a person would (XTest): selects two bookmarks, chooses
// Extensions > &Sheafcast, confirms, selects another and prints again, and
// closes the window, the trace pane open beside it. The front writes each
// command's jobs as it returns, its table on standard output at once,
// numbered as the files are; and on a manual, names files after their
// bookmarks and stops a command on Escape.
#include <chrono>
#include <sstream>

#include "cli_window_person.h"
#include "exchange/test_holds.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;

// The number a job's row of the table gives the job whose file is `file`; "" when no row names it.
std::string RowNumberOf(const std::string& table, const std::string& file) {
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);)
    if (line.find(file) != std::string::npos) {
      std::istringstream row(line);
      std::string number;
      row >> number;
      return number;
    }
  return "";
}

class WindowDisplayTest : public WindowPersonTest {
 protected:
  void ConfirmAndWaitForJobs(size_t jobsAfter) {
    Confirm();
    if (!WaitForStep([&] { return JobFiles(out) == jobsAfter; })) steps += "jobs missing; ";
  }
};

TEST_F(WindowDisplayTest, APersonSelectsPrintsTwiceAndClosesTheWindow) {
  // With --trace: the trace pane, whose lines also reach standard output.
  const RunResult r = RunWhile({kSample, "--out", out, "--trace"}, [&] {
    // Chapter 1, then Shift+Down takes Chapter 2 too; Extensions > &Sheafcast; OK.
    PressInWindow({"Down"});
    PressInWindow({"Shift_L", "Down"});
    Menu("e", "s");
    ConfirmAndWaitForJobs(2);
    // The command's table is out as the command returns, though standard output is a file.
    WaitForOutput("2 jobs written to");
    // Section 2.1 alone, printed in the same window.
    PressInWindow({"Down"});
    Menu("e", "s");
    ConfirmAndWaitForJobs(3);
    WaitForOutput("1 job written to");
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> files = NamesIn(out);
  ASSERT_EQ(files.size(), 3u) << r.out;
  EXPECT_EQ(files[0], "sample-job001-pages3-5.pdf");
  EXPECT_EQ(files[1], "sample-job002-pages6-12.pdf");
  EXPECT_EQ(files[2], "sample-job003-pages7-8.pdf");
  EXPECT_EQ(PageNumbers(out + "/" + files[1]), Span(6, 12));
  // The second command's job is job 3 in its table, as its file is numbered.
  EXPECT_EQ(RowNumberOf(r.out, files[2]), "3") << r.out;
  EXPECT_THAT(r.err, ::testing::HasSubstr("[trace] ups1\n[trace] ups2\n[trace] start=2 end=4\n"));
  EXPECT_THAT(r.err, ::testing::HasSubstr("[trace] ups6\n"));
}

// On a manual of 40 chapters, with --name title: one chapter printed is
// named after its bookmark; then all of them, stopped with Escape once the
// dialog is answered, deliver nothing and say so. The host holds that print
// at its 20th job until the stop has come (a switch only tests use), so the
// Escape comes mid-print however fast the machine.
TEST_F(WindowDisplayTest, FilesAreNamedAfterTheirBookmarksAndACancelledCommandWritesNothing) {
  constexpr int kChapters = 40;
  std::vector<Mark> marks;
  for (int i = 1; i <= kChapters; ++i) marks.push_back({-1, "Chapter " + std::to_string(i), i});
  const std::string manual = WriteTree(scratch / "manual.pdf", kChapters, marks);
  setup.env[sheafexchange::kHoldPrintAtJobVariable] = "20";
  const RunResult r = RunWhile({manual, "--out", out, "--name", "title"}, [&] {
    PressInWindow({"Down"});  // from Chapter 1, where the focus starts
    Menu("e", "s");
    ConfirmAndWaitForJobs(1);
    PressInWindow({"Control_L", "a"});
    Menu("e", "s");
    Confirm();
    PressInWindow({"Escape"});
    WaitForOutput("cancelled: nothing written");
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"001-Chapter 2.pdf"})) << r.out;
  EXPECT_EQ(PageNumbers(out + "/001-Chapter 2.pdf"), Span(2, 2));
  EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("jobs written to"))) << r.out;
}

}  // namespace
}  // namespace clitest
