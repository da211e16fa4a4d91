/*
 * Drives an X display for the tests: finds top-level windows by the end of their name, moves and
 * questions the input focus, and sends key events through the XTest extension. One connection,
 * opened by the constructor and closed by the destructor, serves the methods. Searches by name
 * look at the root window's direct children, while questions about focus start at the focused
 * window and climb from parent to parent. Setting the focus and pressing a chord end with XSync,
 * so the server has handled the requests when the call returns.
 */
#include "cli_x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <iterator>

namespace clitest {
namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

// A window may go between listing it and asking about it (a menu closing):
// that asks about nothing, and must not end the test as Xlib's default does.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// A null name makes Xlib take the display from DISPLAY. The error handler belongs to the whole
// process, not to this connection.
XKeyboard::XKeyboard() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }

XKeyboard::~XKeyboard() {
  if (display_) XCloseDisplay(D(display_));
}

// The mapped top-level window whose name ends with `suffix`, 0 when none.
static Window Named(Display* display, const std::string& suffix) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      char* name = nullptr;
      if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
          XFetchName(display, children[i], &name) && name != nullptr) {
        const std::string n(name);
        // The size check comes first because the subtraction is unsigned and would wrap for a
        // shorter name. An empty suffix matches any window that has a name.
        if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
          found = children[i];
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  return found;
}

bool XKeyboard::Shows(const std::string& suffix) { return Named(D(display_), suffix) != 0; }

bool XKeyboard::GiveFocus(const std::string& suffix) {
  const Window w = Named(D(display_), suffix);
  if (w == 0) return false;
  GiveFocus(w);
  return true;
}

void XKeyboard::GiveFocus(unsigned long window) {
  XSetInputFocus(D(display_), window, RevertToParent, CurrentTime);
  // A window that is not viewable gives an error here, which IgnoreError drops, so true from the
  // other overload means found, not focused.
  XSync(D(display_), False);
}

bool XKeyboard::Focused(const std::string& suffix) {
  Display* display = D(display_);
  Window w = 0;
  int revert = 0;
  XGetInputFocus(display, &w, &revert);
  // Neither 0 (None) nor PointerRoot is a real window, so there is nothing to climb from.
  while (w != 0 && w != PointerRoot) {
    char* name = nullptr;
    bool found = false;
    if (XFetchName(display, w, &name) && name != nullptr) {
      const std::string n(name);
      found = n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    if (name) XFree(name);
    if (found) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

std::string XKeyboard::FocusedName() {
  Display* display = D(display_);
  Window w = 0;
  int revert = 0;
  XGetInputFocus(display, &w, &revert);
  std::string named = w == PointerRoot ? "(pointer root)" : w == 0 ? "(none)" : "";
  while (w != 0 && w != PointerRoot) {
    char* name = nullptr;
    // The walk goes on after a name is found, so the outermost named window wins over a named
    // child. The text set above stays only when nothing on the way has a name.
    if (XFetchName(display, w, &name) && name != nullptr) named = name;
    if (name) XFree(name);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return named;
}

bool XKeyboard::FocusIsIn(unsigned long window) {
  Display* display = D(display_);
  Window w = 0;
  int revert = 0;
  XGetInputFocus(display, &w, &revert);
  while (w != 0 && w != PointerRoot) {
    // The window itself counts, and so does anything below it, since the climb passes through each
    // ancestor.
    if (w == window) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

std::vector<unsigned long> XKeyboard::MappedWindows() {
  Display* display = D(display_);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> mapped;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) mapped.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  return mapped;
}

void XKeyboard::Press(std::initializer_list<const char*> chord) {
  for (const char* k : chord) Key(k, true);
  // Keys go up in the reverse order, as fingers leave a chord: Control, Shift, P down gives P,
  // Shift, Control up, so modifiers hold throughout.
  for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) Key(*it, false);
  XSync(D(display_), False);
}

void XKeyboard::Key(const char* name, bool down) {
  Display* display = D(display_);
  // Only the key is pressed, with no modifier added for the symbol: a capital needs Shift named in
  // the chord.
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(name)), down ? True : False, 0);
}

}  // namespace clitest
