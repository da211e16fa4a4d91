// A person at the viewer window, on the X display (XTest): each key given
// once what it acts on is there (the window laid out and focused, a menu
// open, a dialog shown). A step that did not happen is added to Failures()
// ("no dialog; "), for the caller to report as its own failure (a test's
// assertion, a benchmark's "failed" line); the steps after it still run,
// each bounded.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>

#include "tests/person/wait_for.h"
#include "tests/person/x_keyboard.h"

namespace sheafperson {

class Person {
 public:
  // `poll`: how often a wait looks again (a benchmark that times the steps looks often).
  explicit Person(std::chrono::milliseconds poll = std::chrono::milliseconds(100)) : poll_(poll) {}

  // Whether the X display could be opened.
  bool Ready() const { return keys.Ready(); }

  // Waits (bounded) for `done`; whether it held. Adds nothing to the failures.
  template <typename Condition>
  bool WaitForStep(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return WaitFor(done, limit, poll_);
  }
  // Waits for `done` as WaitForStep does; when it does not hold, adds `failure`.
  template <typename Condition>
  bool Expect(Condition done, std::chrono::milliseconds limit, const std::string& failure) {
    if (WaitForStep(done, limit)) return true;
    Fail(failure);
    return false;
  }

  // The viewer window shown, its first page painted (the front made its
  // picture under `tmp`, its TMPDIR) and the focus in it: the module is
  // loaded and the window takes keys.
  bool WaitForWindow(const std::string& tmp, std::chrono::milliseconds limit = std::chrono::seconds(60));

  // The window named so (the viewer window, or a dialog over it) is shown
  // and has the focus, so that the keys typed next reach it.
  bool Focus(const std::string& title);
  bool FocusWindow();
  // Presses `chord` in the viewer window, once it has the focus.
  void PressInWindow(std::initializer_list<const char*> chord);
  // Presses `chord` and waits for a top-level window that was not there
  // before (a menu, an alert); with `focused`, also for it to have the focus.
  bool PressForNewWindow(std::initializer_list<const char*> chord, const std::string& what, bool focused = false);
  // Opens a menu of the viewer window by its letter (Alt+key).
  bool OpenMenu(const char* key);
  // A menu of the window, then one of its items by its letter.
  void Menu(const char* key, const char* item);
  // OK (Enter) in the plug-in's dialog, then the dialog gone.
  bool Confirm();
  // The file (standard output, say) holds `text`; when it does not within `limit`, adds `failure`.
  bool WaitForText(const std::string& file, const std::string& text, std::chrono::milliseconds limit,
                   const std::string& failure);

  void Fail(const std::string& step) { failures_ += step + "; "; }
  // The steps that did not happen, each ending in "; "; "" when all did.
  const std::string& Failures() const { return failures_; }
  std::string& Failures() { return failures_; }

  XKeyboard keys;

 private:
  std::chrono::milliseconds poll_;
  std::string failures_;
};

// The front's folder of page pictures for the window under `tmp` (its
// TMPDIR), once it holds the first page's; "" before.
std::string PagesFolder(const std::string& tmp);

// The jobs' files in an output folder, without the session's lock and staging folder.
size_t JobFiles(const std::string& folder);

}  // namespace sheafperson
