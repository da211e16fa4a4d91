// The whole chain a person uses, on the test's X display: `sheafcast
// sample.pdf` opens the viewer window under Wine, and the test types into it
// as a person would (XTest): selects two bookmarks, chooses
// Extensions > &Sheafcast, confirms, selects another and prints again, and
// closes the window. The front writes each command's jobs as it returns.
#include <chrono>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "cli_front_test.h"
#include "cli_x_keyboard.h"
#include "plugin/ui/product.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;

template <typename Condition>
bool WaitFor(Condition done, std::chrono::seconds limit = 60s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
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

class WindowDisplayTest : public FrontTest {};

TEST_F(WindowDisplayTest, APersonSelectsPrintsTwiceAndClosesTheWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  XKeyboard keys;
  ASSERT_TRUE(keys.Ready());
  std::string steps;
  RunSetup setup;
  // Each key goes once what it acts on is there: the window laid out and
  // focused, a menu open, the dialog shown.
  const auto menu = [&](const char* key, const char* item) {
    const std::vector<unsigned long> before = keys.MappedWindows();
    keys.Press({"Alt_L", key});
    const auto opened = [&] {
      for (unsigned long w : keys.MappedWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) return true;
      return false;
    };
    if (!WaitFor(opened, 20s)) steps += std::string("no menu ") + key + "; ";
    keys.Press({item});
  };
  const auto confirm = [&](size_t jobsAfter) {
    if (!WaitFor([&] { return keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "no dialog; ";
    keys.Press({"Return"});
    if (!WaitFor([&] { return JobFiles(out) == jobsAfter; })) steps += "jobs missing; ";
    if (!WaitFor([&] { return !keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "dialog stays; ";
  };
  setup.whileRunning = [&](pid_t front) {
    // A step that did not happen leaves the window open: end the run rather than wait for the bound.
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
    // Chapter 1, then Shift+Down takes Chapter 2 too; Extensions > &Sheafcast; OK.
    keys.Press({"Down"});
    keys.Press({"Shift_L", "Down"});
    menu("e", "s");
    confirm(2);
    // Section 2.1 alone, printed in the same window.
    keys.Press({"Down"});
    menu("e", "s");
    confirm(3);
    menu("f", "c");
  };
  const RunResult r = Run({kSample, "--out", out}, setup);
  EXPECT_EQ(steps, "");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> files = NamesIn(out);
  ASSERT_EQ(files.size(), 3u) << r.out;
  EXPECT_EQ(files[0], "sample-job001-pages3-5.pdf");
  EXPECT_EQ(files[1], "sample-job002-pages6-12.pdf");
  EXPECT_EQ(files[2], "sample-job003-pages7-8.pdf");
  EXPECT_EQ(PageNumbers(out + "/" + files[1]), Span(6, 12));
}

}  // namespace
}  // namespace clitest
