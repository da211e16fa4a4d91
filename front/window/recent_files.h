// The files the viewer window opened last, for its File menu: kept in the
// user's state folder ($XDG_STATE_HOME/sheafcast/recent-files, else
// ~/.local/state/sheafcast/recent-files), one absolute path a line, most
// recent first, written whole and renamed into place. A file that is
// missing or damaged is an empty list, and a list that cannot be kept only
// costs the list.
#pragma once

#include <string>
#include <vector>

namespace sheafcast {

class RecentFiles {
 public:
  // Reads the user's list (none: empty); `path` empty: the usual place.
  explicit RecentFiles(std::string path = "");

  const std::vector<std::string>& List() const { return list_; }
  // `opened` (an absolute path) first, once; the oldest beyond the menu's length go.
  // The list is written at once; a failure is said once on standard error.
  void Opened(const std::string& opened);

  // Where the list is kept: "" when there is neither XDG_STATE_HOME nor HOME.
  static std::string UsualPath();

 private:
  std::string path_;
  std::vector<std::string> list_;
  bool warned_ = false;
};

}  // namespace sheafcast
