// A person at the viewer window through the front, on the test's X display:
// the front run while a Person (tests/person/person.h) types into its window.
// A step that did not happen is added to `steps`, and ends the run; each
// test expects `steps` empty.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli_front_test.h"
#include "plugin/abi/dialog_ids.h"
#include "plugin/abi/window_titles.h"
#include "tests/person/person.h"

namespace clitest {

using sheafperson::JobFiles;
using sheafperson::XKeyboard;

class WindowPersonTest : public FrontTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(person.Ready());
    setup.outFile = scratch / "stdout.txt";
  }
  // Runs sheafcast with args while `typing` types, once the window is ready
  // (its first page asked for, the focus in it), ending the run if a step failed.
  RunResult RunWhile(const std::vector<std::string>& args, const std::function<void()>& typing) {
    return RunTyping(
        args, [&] { return person.WaitForWindow(tmp); }, typing);
  }
  // The same once the window merely shows: one that shows no document, with
  // an alert or a prompt over it holding the focus.
  RunResult RunOnceShown(const std::vector<std::string>& args, const std::function<void()>& typing) {
    return RunTyping(
        args,
        [&] {
          return person.Expect([&] { return keys.Shows(kViewerTitleSuffix); }, std::chrono::seconds(60), "no window");
        },
        typing);
  }

  template <typename Condition>
  bool WaitForStep(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return person.WaitForStep(done, limit);
  }
  void Focus(const std::string& title) { person.Focus(title); }
  void FocusWindow() { person.FocusWindow(); }
  void PressInWindow(std::initializer_list<const char*> chord) { person.PressInWindow(chord); }
  void PressForNewWindow(std::initializer_list<const char*> chord, const std::string& what, bool focused = false) {
    person.PressForNewWindow(chord, what, focused);
  }
  void Menu(const char* key, const char* item) { person.Menu(key, item); }
  void Confirm() { person.Confirm(); }
  // Standard output (a file) holds `text` while the window is still open.
  void WaitForOutput(const std::string& text) {
    person.WaitForText(setup.outFile, text, std::chrono::seconds(30), "no \"" + text + "\" on standard output");
  }

  sheafperson::Person person;
  XKeyboard& keys = person.keys;
  std::string& steps = person.Failures();
  RunSetup setup;

 private:
  RunResult RunTyping(const std::vector<std::string>& args, const std::function<bool()>& ready,
                      const std::function<void()>& typing) {
    setup.whileRunning = [&](pid_t front) {
      struct EndOnFailure {
        const std::string& steps;
        pid_t front;
        ~EndOnFailure() {
          if (!steps.empty()) kill(front, SIGTERM);
        }
      } endOnFailure{steps, front};
      if (ready()) typing();
    };
    return Run(args, setup);
  }
};

}  // namespace clitest
