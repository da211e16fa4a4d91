#include "cli_x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <iterator>
#include <thread>

namespace clitest {
namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

}  // namespace

XKeyboard::XKeyboard() : display_(XOpenDisplay(nullptr)) {}

XKeyboard::~XKeyboard() {
  if (display_) XCloseDisplay(D(display_));
}

bool XKeyboard::Shows(const std::string& suffix) {
  Display* display = D(display_);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      char* name = nullptr;
      if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
          XFetchName(display, children[i], &name) && name != nullptr) {
        const std::string n(name);
        found = n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0;
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
  }
  return found;
}

void XKeyboard::Press(std::initializer_list<const char*> chord) {
  for (const char* k : chord) Key(k, true);
  for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) Key(*it, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

void XKeyboard::Key(const char* name, bool down) {
  Display* display = D(display_);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(name)), down ? True : False, 0);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace clitest
