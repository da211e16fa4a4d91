// The window's side of the page-picture channel (exchange/page_pictures.h): finds
// each page's picture in the pages folder, asks for it once when missing,
// and keeps the few last loaded.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace sheafwindow {

class PagePictureCache {
 public:
  using Request = std::function<void(const std::string& line)>;
  // An empty folder: no pictures, no requests.
  PagePictureCache(std::string folder, Request request);
  ~PagePictureCache();
  PagePictureCache(const PagePictureCache&) = delete;
  PagePictureCache& operator=(const PagePictureCache&) = delete;

  // The picture of page `page` (from 1), or nullptr: then it has been asked for.
  HBITMAP Get(int page);
  // Whether a page asked for has not come yet.
  bool Waiting() const { return !m_asked.empty(); }
  // Looks again for the pages asked for; answers whether one came.
  bool LookAgain();

 private:
  std::string PathOf(int page) const;
  HBITMAP Load(int page);

  std::string m_folder;
  Request m_request;
  std::map<int, HBITMAP> m_loaded;
  std::deque<int> m_loadOrder;
  std::set<int> m_asked;   // asked for, not come yet
  std::set<int> m_broken;  // came, but would not load: not asked again
  int m_inView = 0;        // the page last asked for, never let go to make room
};

}  // namespace sheafwindow
