#include "person.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "plugin/abi/dialog_ids.h"
#include "plugin/abi/window_titles.h"

namespace sheafperson {

using namespace std::chrono_literals;

bool Person::WaitForWindow(const std::string& tmp, std::chrono::milliseconds limit) {
  if (!Expect([&] { return keys.Shows(kViewerTitleSuffix); }, limit, "no window")) return false;
  // The first page's picture is asked for once the module is loaded and the window paints.
  return Expect([&] { return !PagesFolder(tmp).empty() && keys.Focused(kViewerTitleSuffix); }, limit,
                "window not ready");
}

// Wine gives the focus to a dialog as it shows, and back to the window a
// little later after a dialog or a command, more so on a loaded machine;
// with no window manager on the display it does not always: the person then
// does what a window manager would.
bool Person::Focus(const std::string& title) {
  if (!Expect([&] { return keys.Shows(title); }, 30s, "no \"" + title + "\"")) return false;
  if (!WaitForStep([&] { return keys.Focused(title); }, 5s)) keys.GiveFocus(title);
  return Expect([&] { return keys.Focused(title); }, 15s,
                "no focus in \"" + title + "\" (it is in \"" + keys.FocusedName() + "\")");
}

bool Person::FocusWindow() { return Focus(kViewerTitleSuffix); }

void Person::PressInWindow(std::initializer_list<const char*> chord) {
  FocusWindow();
  keys.Press(chord);
}

bool Person::PressForNewWindow(std::initializer_list<const char*> chord, const std::string& what, bool focused) {
  const std::vector<unsigned long> before = keys.MappedWindows();
  keys.Press(chord);
  unsigned long opened = 0;
  const auto isOpen = [&] {
    for (unsigned long w : keys.MappedWindows())
      if (std::find(before.begin(), before.end(), w) == before.end()) return (opened = w) != 0;
    return false;
  };
  if (!Expect(isOpen, 20s, "no " + what)) return false;
  if (!focused) return true;
  if (!WaitForStep([&] { return keys.FocusIsIn(opened); }, 5s)) keys.GiveFocus(opened);
  return Expect([&] { return keys.FocusIsIn(opened); }, 15s, "no focus in " + what);
}

bool Person::OpenMenu(const char* key) {
  FocusWindow();
  return PressForNewWindow({"Alt_L", key}, std::string("menu ") + key);
}

void Person::Menu(const char* key, const char* item) {
  OpenMenu(key);
  keys.Press({item});
}

bool Person::Confirm() {
  Focus(SHEAFCAST_DIALOG_TITLE);
  keys.Press({"Return"});
  return Expect([&] { return !keys.Shows(SHEAFCAST_DIALOG_TITLE); }, 20s, "dialog stays");
}

bool Person::WaitForText(const std::string& file, const std::string& text, std::chrono::milliseconds limit,
                         const std::string& failure) {
  const auto holds = [&] {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str().find(text) != std::string::npos;
  };
  return Expect(holds, limit, failure);
}

std::string PagesFolder(const std::string& tmp) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(tmp, ec); !ec && it != decltype(it)(); it.increment(ec))
    if (it->path().filename() == "page-1.bmp") return it->path().parent_path().string();
  return "";
}

size_t JobFiles(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != decltype(it)(); it.increment(ec))
    n += it->path().filename().string().front() != '.';
  return n;
}

}  // namespace sheafperson
