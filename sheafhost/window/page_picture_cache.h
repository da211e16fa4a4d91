// The window's side of the page-picture channel (exchange/page_pictures.h):
// finds each page's picture in the pages folder and asks for it when
// missing. Only the page last wanted is waited for: a picture asked for
// earlier that comes later is kept, not shown. The pictures kept are
// bounded in number and in bytes; the least recently used goes, from memory
// and from the folder, and is asked for again when next wanted.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>

#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

class PagePictureCache {
 public:
  using Request = std::function<void(const std::string& line)>;
  struct Limits {
    size_t pictures = 24;
    size_t bytes = size_t(100) << 20;
  };
  // An empty folder: no pictures, no requests.
  PagePictureCache(std::string folder, Request request, Limits limits);
  PagePictureCache(std::string folder, Request request)
      : PagePictureCache(std::move(folder), std::move(request), Limits{}) {}
  PagePictureCache(const PagePictureCache&) = delete;
  PagePictureCache& operator=(const PagePictureCache&) = delete;

  // The picture of page `page` (from 1), or nullptr: then it has been asked
  // for, and it is the page waited for.
  HBITMAP Get(int page);
  // Whether the page last wanted has not come yet.
  bool Waiting() const { return m_wanted > 0; }
  // Another document: every picture kept goes from memory (the front has
  // removed their files) and nothing is awaited. The view must not be
  // drawing one of them.
  void Forget();
  // Looks again for the pages asked for; answers whether the one wanted came.
  bool LookAgain();

  size_t Pictures() const { return m_kept.size(); }
  size_t Bytes() const { return m_bytes; }
  size_t MostBytes() const { return m_mostBytes; }  // the most it held at once

 private:
  struct Kept {
    size_t bytes = 0;
    ScopedBitmap picture;  // loaded once shown; the file alone until then
    std::list<int>::iterator use;
  };
  std::string PathOf(int page) const;
  bool Arrived(int page);  // the file is there now: kept, and no longer asked for
  void Touch(Kept& kept, int page);
  void MakeRoom(int keep);

  std::string m_folder;
  Request m_request;
  Limits m_limits;
  std::map<int, Kept> m_kept;
  std::list<int> m_uses;  // most recently used first
  size_t m_bytes = 0, m_mostBytes = 0;
  std::set<int> m_asked;   // asked for, not come yet
  std::set<int> m_broken;  // came, but would not load: not asked again
  int m_wanted = 0;        // the page waited for; 0 for none
  int m_shown = 0;         // the page in view, whose picture the view may be drawing
};

}  // namespace sheafwindow
