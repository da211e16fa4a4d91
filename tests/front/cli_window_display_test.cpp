// The whole chain a person uses, on the test's X display: `sheafcast
// sample.pdf` opens the viewer window under Wine, and the test types into it
// as a person would (XTest): selects two bookmarks, chooses
// Extensions > &Sheafcast, confirms, selects another and prints again, and
// closes the window, the trace pane open beside it. The front writes each command's jobs as it returns,
// its table on standard output at once, numbered as the files are; and on a
// big manual, names files after their bookmarks and stops a command on
// Escape.
#include <chrono>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "cli_front_test.h"
#include "cli_x_keyboard.h"
#include "plugin/ui/product.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;

template <typename Condition>
bool WaitFor(Condition done, std::chrono::seconds limit = 60s) {
  return clitest::WaitFor(done, limit, 100ms);
}

// The jobs' files in the folder, without the session's lock and staging folder.
size_t JobFiles(const std::string& folder) {
  size_t n = 0;
  for (const std::string& name : NamesIn(folder)) n += name.front() != '.';
  return n;
}

// Whether the front has made the picture of page 1 for the window (in its temp folder under tmp).
bool PageOneShown(const std::string& tmp) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(tmp, ec); !ec && it != decltype(it)(); it.increment(ec))
    if (it->path().filename() == "page-1.bmp") return true;
  return false;
}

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

// A person at the window through the front, each key given once what it acts
// on is there: the window laid out and focused, a menu open, the dialog shown.
// A step that did not happen is added to `steps`, and ends the run.
class WindowDisplayTest : public FrontTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(keys.Ready());
    setup.outFile = scratch / "stdout.txt";
  }
  // Runs sheafcast with args while `person` types, ending the run if a step failed.
  RunResult RunWhile(const std::vector<std::string>& args, std::function<void()> person) {
    setup.whileRunning = [&](pid_t front) {
      struct EndOnFailure {
        const std::string& steps;
        pid_t front;
        ~EndOnFailure() {
          if (!steps.empty()) kill(front, SIGTERM);
        }
      } endOnFailure{steps, front};
      if (!WaitFor([&] { return keys.Shows("- Sheafhost"); })) return void(steps += "no window; ");
      // The first page's picture is asked for once the module is loaded and the window paints.
      if (!WaitFor([&] { return PageOneShown(tmp) && keys.Focused("- Sheafhost"); })) steps += "window not ready; ";
      person();
    };
    return Run(args, setup);
  }
  void Menu(const char* key, const char* item) {
    // A menu key goes where the focus is: after a dialog or a command the
    // window takes it back a little later, more so on a loaded machine.
    // With no window manager on the display, Wine does not always give it
    // back: the test then does what a window manager would.
    if (!WaitFor([&] { return keys.Focused("- Sheafhost"); }, 5s)) keys.GiveFocus("- Sheafhost");
    if (!WaitFor([&] { return keys.Focused("- Sheafhost"); }, 15s)) steps += std::string("no focus for menu ") + key + "; ";
    const std::vector<unsigned long> before = keys.MappedWindows();
    keys.Press({"Alt_L", key});
    const auto opened = [&] {
      for (unsigned long w : keys.MappedWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) return true;
      return false;
    };
    if (!WaitFor(opened, 20s)) steps += std::string("no menu ") + key + "; ";
    keys.Press({item});
  }
  // OK in the dialog, then the dialog gone.
  void Confirm() {
    if (!WaitFor([&] { return keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "no dialog; ";
    keys.Press({"Return"});
    if (!WaitFor([&] { return !keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "dialog stays; ";
  }
  void ConfirmAndWaitForJobs(size_t jobsAfter) {
    Confirm();
    if (!WaitFor([&] { return JobFiles(out) == jobsAfter; })) steps += "jobs missing; ";
  }
  // Standard output (a file) holds `text` while the window is still open.
  void WaitForOutput(const std::string& text) {
    if (!WaitFor([&] { return ReadWhole(setup.outFile).find(text) != std::string::npos; }, 20s))
      steps += "no \"" + text + "\" on standard output; ";
  }

  XKeyboard keys;
  RunSetup setup;
  std::string steps;
};

TEST_F(WindowDisplayTest, APersonSelectsPrintsTwiceAndClosesTheWindow) {
  // With --trace: the trace pane, whose lines also reach standard output.
  const RunResult r = RunWhile({kSample, "--out", out, "--trace"}, [&] {
    // Chapter 1, then Shift+Down takes Chapter 2 too; Extensions > &Sheafcast; OK.
    keys.Press({"Down"});
    keys.Press({"Shift_L", "Down"});
    Menu("e", "s");
    ConfirmAndWaitForJobs(2);
    // The command's table is out as the command returns, though standard output is a file.
    WaitForOutput("2 jobs written to");
    // Section 2.1 alone, printed in the same window.
    keys.Press({"Down"});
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
  EXPECT_THAT(r.out, ::testing::HasSubstr("[trace] ups1\n[trace] ups2\n[trace] start=2 end=4\n"));
  EXPECT_THAT(r.out, ::testing::HasSubstr("[trace] ups6\n"));
}

// On a manual of 1,500 chapters, with --name title: one chapter
// printed is named after its bookmark; then all of them, stopped with Escape
// once the dialog is answered, deliver nothing and say so.
TEST_F(WindowDisplayTest, FilesAreNamedAfterTheirBookmarksAndACancelledCommandWritesNothing) {
  constexpr int kChapters = 1500;
  std::vector<Mark> marks;
  for (int i = 1; i <= kChapters; ++i) marks.push_back({-1, "Chapter " + std::to_string(i), i});
  const std::string manual = WriteTree(scratch / "manual.pdf", kChapters, marks);
  const RunResult r = RunWhile({manual, "--out", out, "--name", "title"}, [&] {
    keys.Press({"Down"});  // from Chapter 1, where the focus starts
    Menu("e", "s");
    ConfirmAndWaitForJobs(1);
    keys.Press({"Control_L", "a"});
    Menu("e", "s");
    Confirm();
    keys.Press({"Escape"});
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
