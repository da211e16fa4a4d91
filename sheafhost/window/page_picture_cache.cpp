/*
 * Keeps page pictures in step with the files in a folder: Get looks for a page's file, requests it
 * when it is missing, and loads the bitmap only when the page is shown. Arrived is the one way
 * into m_kept, and it adds the page to m_uses and its size to m_bytes, so these three must change
 * together. MakeRoom then evicts pages and deletes their files, after which a later Get requests
 * them afresh. LookAgain is the polling step that takes in files requested earlier.
 */
#include "sheafhost/window/page_picture_cache.h"

#include "exchange/page_pictures.h"

namespace sheafwindow {

PagePictureCache::PagePictureCache(std::string folder, Request request, Limits limits)
    : m_folder(std::move(folder)), m_request(std::move(request)), m_limits(limits) {
  if (!m_folder.empty() && m_folder.back() != '\\' && m_folder.back() != '/') m_folder += '\\';
}

std::string PagePictureCache::PathOf(int page) const { return m_folder + sheafexchange::PictureFileName(page); }

bool PagePictureCache::Arrived(int page) {
  if (m_kept.count(page)) return true;
  WIN32_FILE_ATTRIBUTE_DATA file;
  if (!GetFileAttributesExA(PathOf(page).c_str(), GetFileExInfoStandard, &file)) return false;
  m_asked.erase(page);
  Kept& kept = m_kept[page];
  // The file's size stands for the picture's cost, counted from arrival even though the bitmap is
  // not loaded yet.
  kept.bytes = size_t(file.nFileSizeLow);
  m_uses.push_front(page);
  kept.use = m_uses.begin();
  m_bytes += kept.bytes;
  MakeRoom(page);
  if (m_bytes > m_mostBytes) m_mostBytes = m_bytes;
  return true;
}

void PagePictureCache::Touch(Kept& kept, int page) {
  m_uses.erase(kept.use);
  m_uses.push_front(page);
  kept.use = m_uses.begin();
}

// The least recently used go first; never the page `keep`, nor the one shown
// (the page view draws its bitmap).
void PagePictureCache::MakeRoom(int keep) {
  while (m_kept.size() > m_limits.pictures || m_bytes > m_limits.bytes) {
    // With uses 5, 4, 3 and page 3 shown, the search from the back passes over 3 and evicts 4,
    // unless 4 is `keep`.
    auto victim = m_uses.rbegin();
    while (victim != m_uses.rend() && (*victim == keep || *victim == m_shown)) ++victim;
    // Only protected pages are left, so the limits may stay exceeded.
    if (victim == m_uses.rend()) return;
    const int page = *victim;
    auto it = m_kept.find(page);
    m_bytes -= it->second.bytes;
    m_uses.erase(it->second.use);
    m_kept.erase(it);
    DeleteFileA(PathOf(page).c_str());
  }
}

HBITMAP PagePictureCache::Get(int page) {
  // Set before Arrived runs, because Arrived may evict and must spare this page.
  m_shown = page;  // the view shows this page next: the picture it showed before is free to go
  if (m_folder.empty() || page < 1 || m_broken.count(page)) {
    m_wanted = 0;
    return nullptr;
  }
  if (!Arrived(page)) {
    m_wanted = page;
    // insert reports true only for a page not already in the set, so repeated calls while waiting
    // send one request.
    if (m_asked.insert(page).second && m_request) m_request(sheafexchange::RenderRequestLine(page));
    return nullptr;
  }
  m_wanted = 0;
  Kept& kept = m_kept[page];
  Touch(kept, page);
  if (!kept.picture) {
    kept.picture.Reset(static_cast<HBITMAP>(
        LoadImageA(nullptr, PathOf(page).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!kept.picture) {
      // The page stays in m_kept, but the check at the top of Get now answers for it until Forget.
      m_broken.insert(page);
      return nullptr;
    }
  }
  return kept.picture.Get();
}

void PagePictureCache::Forget() {
  m_kept.clear();
  m_uses.clear();
  m_asked.clear();
  m_broken.clear();
  m_bytes = 0;
  m_wanted = m_shown = 0;
}

bool PagePictureCache::LookAgain() {
  // A copy, because Arrived erases from m_asked during the loop.
  const std::set<int> asked = m_asked;
  for (int page : asked) Arrived(page);
  return m_wanted > 0 && m_kept.count(m_wanted) > 0;
}

}  // namespace sheafwindow
