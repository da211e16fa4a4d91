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
  // The window named so (the viewer window, or a dialog over it) is shown
  // and has the focus, so that the keys typed next reach it. Wine gives the
  // focus to a dialog as it shows, and back to the window a little later after
  // a dialog or a command, more so on a loaded machine; with no window manager
  // on the display it does not always: the test then does what a window
  // manager would.
  void Focus(const std::string& title) {
    using namespace std::chrono_literals;
    if (!WaitForStep([&] { return keys.Shows(title); }, 20s)) return void(steps += "no \"" + title + "\"; ");
    if (!WaitForStep([&] { return keys.Focused(title); }, 5s)) keys.GiveFocus(title);
    if (!WaitForStep([&] { return keys.Focused(title); }, 15s))
      steps += "no focus in \"" + title + "\" (it is in \"" + keys.FocusedName() + "\"); ";
  }
  void FocusWindow() { Focus(kViewerTitleSuffix); }
  // Presses `chord` in the window, once it has the focus.
  void PressInWindow(std::initializer_list<const char*> chord) {
    FocusWindow();
    keys.Press(chord);
  }
  // Presses `chord` and waits for a top-level window that was not there
  // before (a menu, an alert); with `focused`, also for it to have the focus.
  void PressForNewWindow(std::initializer_list<const char*> chord, const std::string& what, bool focused = false) {
    using namespace std::chrono_literals;
    const std::vector<unsigned long> before = keys.MappedWindows();
    keys.Press(chord);
    unsigned long opened = 0;
    const auto isOpen = [&] {
      for (unsigned long w : keys.MappedWindows())
        if (std::find(before.begin(), before.end(), w) == before.end()) return (opened = w) != 0;
      return false;
    };
    if (!WaitForStep(isOpen, 20s)) steps += "no " + what + "; ";
    if (opened == 0 || !focused) return;
    if (!WaitForStep([&] { return keys.FocusIsIn(opened); }, 5s)) keys.GiveFocus(opened);
    if (!WaitForStep([&] { return keys.FocusIsIn(opened); }, 15s)) steps += "no focus in " + what + "; ";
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
    Focus(SHEAFCAST_DIALOG_TITLE);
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
