// The whole chain a person uses, on the test's X display: `sheafcast
// sample.pdf` opens the viewer window under Wine, and the test types into it
// as a person would (XTest): selects two bookmarks, chooses
// Extensions > &Sheafcast, confirms, selects another and prints again, and
// closes the window. The front writes each command's jobs as it returns.
#include <chrono>
#include <cstdlib>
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

class WindowDisplayTest : public FrontTest {};

TEST_F(WindowDisplayTest, APersonSelectsPrintsTwiceAndClosesTheWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  XKeyboard keys;
  ASSERT_TRUE(keys.Ready());
  std::string steps;
  RunSetup setup;
  setup.whileRunning = [&](pid_t) {
    if (!WaitFor([&] { return keys.Shows("- Sheafhost"); })) return void(steps += "no window; ");
    std::this_thread::sleep_for(1500ms);
    // Chapter 1, then Shift+Down takes Chapter 2 too; Extensions > &Sheafcast; OK.
    keys.Press({"Down"});
    keys.Press({"Shift_L", "Down"});
    keys.Press({"Alt_L", "e"});
    keys.Press({"s"});
    if (!WaitFor([&] { return keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "no dialog; ";
    keys.Press({"Return"});
    if (!WaitFor([&] { return JobFiles(out) == 2; })) steps += "first jobs missing; ";
    // Section 2.1 alone, printed in the same window.
    keys.Press({"Down"});
    keys.Press({"Alt_L", "e"});
    keys.Press({"s"});
    keys.Press({"Return"});
    if (!WaitFor([&] { return JobFiles(out) == 3; })) steps += "second jobs missing; ";
    keys.Press({"Alt_L", "f"});
    keys.Press({"c"});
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
