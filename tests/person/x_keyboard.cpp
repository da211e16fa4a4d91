#include "x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <iterator>

namespace sheafperson {
namespace {

Display* D(void* display) { return static_cast<Display*>(display); }

// A window may go between listing it and asking about it (a menu closing):
// that asks about nothing, and must not end the test as Xlib's default does.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The window's name in UTF-8; "" when it has none (or is gone). Wine gives
// it whole as _NET_WM_NAME; WM_NAME may be in another encoding (a name
// outside Latin-1 is not a STRING), so it is converted when that is all.
std::string NameOf(Display* display, Window w) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False), utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string named;
  if (XGetWindowProperty(display, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == utf8 && format == 8)
    named.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (!named.empty()) return named;
  XTextProperty property = {};
  if (!XGetWMName(display, w, &property) || property.value == nullptr) return named;
  char** list = nullptr;
  int items = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &items) >= Success && items > 0 && list != nullptr)
    named = list[0];
  if (list) XFreeStringList(list);
  XFree(property.value);
  return named;
}

// The top-level windows, viewable or not.
std::vector<Window> TopLevel(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) windows.assign(children, children + count);
  if (children) XFree(children);
  return windows;
}

bool Viewable(Display* display, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

// The window with the input focus, then each one it is inside up to its
// top-level window, for as long as `visit` answers false; whether one answered true.
template <typename Visit>
bool FromFocusUp(Display* display, Visit visit) {
  Window w = 0;
  int revert = 0;
  XGetInputFocus(display, &w, &revert);
  while (w != 0 && w != PointerRoot) {
    if (visit(w)) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

// The mapped top-level window whose name ends with `suffix`, 0 when none.
Window Named(Display* display, const std::string& suffix) {
  for (Window w : TopLevel(display))
    if (Viewable(display, w) && EndsWith(NameOf(display, w), suffix)) return w;
  return 0;
}

}  // namespace

XKeyboard::XKeyboard() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }

XKeyboard::~XKeyboard() {
  if (display_) XCloseDisplay(D(display_));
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
  XSync(D(display_), False);
}

bool XKeyboard::Focused(const std::string& suffix) {
  return FromFocusUp(D(display_), [&](Window w) { return EndsWith(NameOf(D(display_), w), suffix); });
}

std::string XKeyboard::FocusedName() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(D(display_), &focus, &revert);
  std::string named = focus == PointerRoot ? "(pointer root)" : focus == 0 ? "(none)" : "";
  FromFocusUp(D(display_), [&](Window w) {
    const std::string name = NameOf(D(display_), w);
    if (!name.empty()) named = name;
    return false;
  });
  return named;
}

bool XKeyboard::FocusIsIn(unsigned long window) {
  return FromFocusUp(D(display_), [&](Window w) { return w == window; });
}

unsigned long XKeyboard::WindowNamed(const std::string& suffix) { return Named(D(display_), suffix); }

std::uint64_t XKeyboard::PictureDigest(unsigned long window, int x, int y, int w, int h) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(D(display_), window, &a)) return 0;
  w = std::min(w, a.width - x);
  h = std::min(h, a.height - y);
  if (x < 0 || y < 0 || w <= 0 || h <= 0) return 0;
  XImage* image = XGetImage(D(display_), window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::uint64_t digest = 1469598103934665603ull;  // FNV-1a over the pixels
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) digest = (digest ^ XGetPixel(image, column, row)) * 1099511628211ull;
  XDestroyImage(image);
  return digest == 0 ? 1 : digest;
}

std::vector<unsigned long> XKeyboard::MappedWindows() {
  std::vector<unsigned long> mapped;
  for (Window w : TopLevel(D(display_)))
    if (Viewable(D(display_), w)) mapped.push_back(w);
  return mapped;
}

void XKeyboard::Press(std::initializer_list<const char*> chord) {
  for (const char* k : chord) Key(k, true);
  for (auto it = std::rbegin(chord); it != std::rend(chord); ++it) Key(*it, false);
  XSync(D(display_), False);
}

void XKeyboard::Key(const char* name, bool down) {
  Display* display = D(display_);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(name)), down ? True : False, 0);
}

}  // namespace sheafperson
