// Typing on the X display as a person would (XTest), and seeing which
// windows show there. X's headers stay in the source: they define words
// such as None and Bool that GoogleTest uses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sheafperson {

class XKeyboard {
 public:
  XKeyboard();  // on $DISPLAY
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;
  bool Ready() const { return display_ != nullptr; }

  // Whether a mapped top-level window's name ends with `suffix`.
  bool Shows(const std::string& suffix);
  // Whether the window with the input focus, or one it is inside, is named so.
  bool Focused(const std::string& suffix);
  // The name of the top-level window with the input focus ("" for none), to say what went wrong.
  std::string FocusedName();
  // Whether the window with the input focus is `window` or inside it.
  bool FocusIsIn(unsigned long window);
  // Gives the window named so the input focus, as a window manager gives it
  // back to a window whose dialog closed (the display has none).
  bool GiveFocus(const std::string& suffix);
  void GiveFocus(unsigned long window);
  // The top-level windows mapped now (a menu that opens is a new one).
  std::vector<unsigned long> MappedWindows();
  // The mapped top-level window named so (its name ends with `suffix`), 0 when none.
  unsigned long WindowNamed(const std::string& suffix);
  // A digest of what `window` shows in its rectangle from (x, y), w by h
  // (cut to the window): a change on screen changes it; 0 when unreadable.
  std::uint64_t PictureDigest(unsigned long window, int x, int y, int w, int h);
  // Presses the keys of a chord (X key names: "Down", "Shift_L", "e")
  // together, then lets them go; returns once the X server has them, in order.
  void Press(std::initializer_list<const char*> chord);

 private:
  void Key(const char* name, bool down);
  void* display_;
};

}  // namespace sheafperson
