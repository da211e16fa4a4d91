// A print in the viewer window is one thing from OK to the last file: the
// progress box stays while the front writes, and Escape, Cancel or Alt+F4
// stop it there, leaving nothing written. The front holds its writing after
// the first job (a switch only tests use) until the window has asked it to
// stop, so that the key always comes while the front writes.
#include "cli_window_person.h"
#include "exchange/test_holds.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;

constexpr char kProgressBoxTitle[] = "Printing";

class WindowStopTest : public WindowPersonTest {
 protected:
  void SetUp() override {
    WindowPersonTest::SetUp();
    setup.env[sheafexchange::kHoldWritingAtJobVariable] = "1";
    std::vector<Mark> marks;
    for (int i = 1; i <= kChapters; ++i) marks.push_back({-1, "Chapter " + std::to_string(i), i});
    manual = WriteTree(scratch / "manual.pdf", kChapters, marks);
  }
  // Every chapter, OK, then the progress box up and active while the front writes.
  void PrintAllAndWaitForTheBox() {
    keys.Press({"Control_L", "a"});
    Menu("e", "s");
    Confirm();
    if (!WaitForStep([&] { return keys.Focused(kProgressBoxTitle); }, 30s)) steps += "no active progress box; ";
  }
  // Nothing of the command in the folder: no job, nothing staged.
  bool NothingWritten() const {
    for (const std::string& name : NamesIn(out))
      if (name.rfind(".sheafcast.lock", 0) != 0) return false;
    return true;
  }

  static constexpr int kChapters = 300;
  std::string manual;
};

// Escape in the progress box, and its Cancel button (Space, as a dialog's
// focused button takes it), each stop the writing; the window stays and says so.
TEST_F(WindowStopTest, EscapeOrCancelWhileTheFrontWritesLeavesNothingWritten) {
  const RunResult r = RunWhile({manual, "--out", out}, [&] {
    keys.Press({"Down"});
    PrintAllAndWaitForTheBox();
    keys.Press({"Escape"});
    WaitForOutput("cancelled: nothing written");
    if (!NothingWritten()) steps += "files after the first cancel; ";
    PrintAllAndWaitForTheBox();
    keys.Press({"space"});
    if (!WaitForStep(
            [&] {
              const std::string text = ReadWhole(setup.outFile);
              return text.find("cancelled: nothing written") != text.rfind("cancelled: nothing written");
            },
            30s))
      steps += "no second cancel; ";
    if (!NothingWritten()) steps += "files after the second cancel; ";
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(JobFiles(out), 0u) << r.out;
  EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("written to"))) << r.out;
}

// Alt+F4 while the front writes: the writing stops, the window closes and
// the program ends, with nothing written.
TEST_F(WindowStopTest, AltF4WhileTheFrontWritesEndsTheProgramWithNothingWritten) {
  const RunResult r = RunWhile({manual, "--out", out}, [&] {
    PrintAllAndWaitForTheBox();
    keys.Press({"Alt_L", "F4"});
    if (!WaitForStep([&] { return !keys.Shows(kViewerTitleSuffix); }, 20s)) steps += "the window stays; ";
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::HasSubstr("cancelled: nothing written")) << r.out;
  EXPECT_EQ(JobFiles(out), 0u) << r.out;
  EXPECT_TRUE(NothingWritten()) << r.out;
}

}  // namespace
}  // namespace clitest
