/*
 * Keeps the list of opened files in memory, newest first, and mirrors it in a text file. The
 * constructor loads that file once; afterwards each accepted Opened call edits the list and writes
 * it out whole, so the copy in memory leads. With no usable path the list still works, but only as
 * long as the object lives.
 */
#include "front/window/recent_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "exchange/open_document.h"
#include "exchange/printable.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"

namespace sheafcast {
namespace {

// A list longer than this is no list of ours.
constexpr std::streamsize kMostBytes = std::streamsize{64} * 1024;

std::string ReadSmall(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::string text(size_t(kMostBytes) + 1, '\0');
  // Asks for one byte over the limit: a file of exactly 65536 bytes is kept, while 65537 bytes
  // read means too long and counts as empty.
  in.read(&text[0], kMostBytes + 1);
  if (in.gcount() > kMostBytes) return "";
  text.resize(size_t(in.gcount()));
  return text;
}

// Each missing level of `folder`, mode 0700 (the user's own).
void MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    // For "/a/b" this stops at 2 and 4, making "/a" and then "/a/b"; starting at 1 skips the root.
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string level = folder.substr(0, at);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
      throw Failure("cannot make " + level + " (" + std::strerror(errno) + ")");
  }
}

}  // namespace

std::string RecentFiles::UsualPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/sheafcast/recent-files";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/sheafcast/recent-files";
  return "";
}

RecentFiles::RecentFiles(std::string path) : path_(path.empty() ? UsualPath() : std::move(path)) {
  if (!path_.empty()) list_ = sheafexchange::ParseRecentFiles(ReadSmall(path_));
}

void RecentFiles::Opened(const std::string& opened) {
  // A newline inside a path would come back as two entries, since the file holds one path a line.
  if (opened.empty() || opened[0] != '/' || opened.find('\n') != std::string::npos) return;
  // Removed before it is inserted, so a reopened file moves up instead of appearing twice: a, b, c
  // with c opened becomes c, a, b.
  list_.erase(std::remove(list_.begin(), list_.end(), opened), list_.end());
  list_.insert(list_.begin(), opened);
  if (list_.size() > sheafexchange::kMostRecentFiles) list_.resize(sheafexchange::kMostRecentFiles);
  if (path_.empty()) return;
  try {
    MakeFolders(path_.substr(0, path_.rfind('/')));
    PutFileInPlace(path_, sheafexchange::RecentFilesText(list_), Lasting::Durable);
  } catch (const Failure& f) {
    if (!warned_)
      std::cerr << "sheafcast: the recent files are not kept: " << sheafexchange::Printable(f.what()) << std::endl;
    warned_ = true;
  }
}

}  // namespace sheafcast
