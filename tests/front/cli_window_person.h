// A person at the viewer window through the front, on the test's X display
// (XTest): each key given once what it acts on is there (the window laid out
// and focused, a menu open, a dialog shown). A step that did not happen is
// added to `steps`, and ends the run.
#pragma once

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli_front_test.h"
#include "cli_x_keyboard.h"
#include "plugin/abi/dialog_ids.h"
#include "plugin/abi/window_titles.h"

namespace clitest {

template <typename Condition>
bool WaitForStep(Condition done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  return clitest::WaitFor(done, limit, std::chrono::milliseconds(100));
}

// The jobs' files in the folder, without the session's lock and staging folder.
inline size_t JobFiles(const std::string& folder) {
  size_t n = 0;
  for (const std::string& name : NamesIn(folder)) n += name.front() != '.';
  return n;
}

// Whether the front has made the picture of page 1 for the window (in its temp folder under tmp).
inline bool PageOneShown(const std::string& tmp) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(tmp, ec); !ec && it != decltype(it)(); it.increment(ec))
    if (it->path().filename() == "page-1.bmp") return true;
  return false;
}

class WindowPersonTest : public FrontTest {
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
      if (!WaitForStep([&] { return keys.Shows(kViewerTitleSuffix); })) return void(steps += "no window; ");
      // The first page's picture is asked for once the module is loaded and the window paints.
      if (!WaitForStep([&] { return PageOneShown(tmp) && keys.Focused(kViewerTitleSuffix); }))
        steps += "window not ready; ";
      person();
    };
    return Run(args, setup);
  }
  // The window has the focus. After a dialog or a command the window takes
  // it back a little later, more so on a loaded machine. With no window
  // manager on the display, Wine does not always give it back: the test
  // then does what a window manager would.
  void FocusWindow() {
    using namespace std::chrono_literals;
    if (!WaitForStep([&] { return keys.Focused(kViewerTitleSuffix); }, 5s)) keys.GiveFocus(kViewerTitleSuffix);
    if (!WaitForStep([&] { return keys.Focused(kViewerTitleSuffix); }, 15s)) steps += "no focus; ";
  }
  // Presses `chord` and waits for a top-level window that was not there before (a menu, an alert).
  void PressForNewWindow(std::initializer_list<const char*> chord, const std::string& what) {
    using namespace std::chrono_literals;
    const std::vector<unsigned long> before = keys.MappedWindows();
    keys.Press(chord);
    const auto opened = [&] {
      for (unsigned long w : keys.MappedWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) return true;
      return false;
    };
    if (!WaitForStep(opened, 20s)) steps += "no " + what + "; ";
  }
  // A menu of the window, then one of its items by its letter.
  void Menu(const char* key, const char* item) {
    FocusWindow();
    PressForNewWindow({"Alt_L", key}, std::string("menu ") + key);
    keys.Press({item});
  }
  // OK in the plug-in's dialog, then the dialog gone.
  void Confirm() {
    using namespace std::chrono_literals;
    if (!WaitForStep([&] { return keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "no dialog; ";
    keys.Press({"Return"});
    if (!WaitForStep([&] { return !keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s)) steps += "dialog stays; ";
  }
  // Standard output (a file) holds `text` while the window is still open.
  void WaitForOutput(const std::string& text) {
    using namespace std::chrono_literals;
    if (!WaitForStep([&] { return ReadWhole(setup.outFile).find(text) != std::string::npos; }, 30s))
      steps += "no \"" + text + "\" on standard output; ";
  }

  XKeyboard keys;
  RunSetup setup;
  std::string steps;
};

}  // namespace clitest
