#include "sheafhost/window/page_picture_cache.h"

#include "exchange/page_pictures.h"

namespace sheafwindow {

namespace {
constexpr size_t kKeptPictures = 8;  // a page and its neighbours, without holding a whole book
}

PagePictureCache::PagePictureCache(std::string folder, Request request)
    : m_folder(std::move(folder)), m_request(std::move(request)) {
  if (!m_folder.empty() && m_folder.back() != '\\' && m_folder.back() != '/') m_folder += '\\';
}

PagePictureCache::~PagePictureCache() {
  for (auto& entry : m_loaded) DeleteObject(entry.second);
}

std::string PagePictureCache::PathOf(int page) const { return m_folder + sheafexchange::PictureFileName(page); }

HBITMAP PagePictureCache::Load(int page) {
  const std::string path = PathOf(page);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  m_asked.erase(page);
  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (picture == nullptr) {
    m_broken.insert(page);
    return nullptr;
  }
  for (auto it = m_loadOrder.begin(); m_loaded.size() >= kKeptPictures && it != m_loadOrder.end();) {
    if (*it == m_inView) {
      ++it;
      continue;
    }
    DeleteObject(m_loaded[*it]);
    m_loaded.erase(*it);
    it = m_loadOrder.erase(it);
  }
  m_loaded[page] = picture;
  m_loadOrder.push_back(page);
  return picture;
}

HBITMAP PagePictureCache::Get(int page) {
  if (m_folder.empty() || page < 1 || m_broken.count(page)) return nullptr;
  m_inView = page;
  auto it = m_loaded.find(page);
  if (it != m_loaded.end()) return it->second;
  if (HBITMAP picture = Load(page)) return picture;
  if (!m_broken.count(page) && m_asked.insert(page).second && m_request)
    m_request(sheafexchange::RenderRequestLine(page));
  return nullptr;
}

bool PagePictureCache::LookAgain() {
  bool came = false;
  const std::set<int> asked = m_asked;
  for (int page : asked)
    if (GetFileAttributesA(PathOf(page).c_str()) != INVALID_FILE_ATTRIBUTES) {
      came = true;
      Load(page);
    }
  return came;
}

}  // namespace sheafwindow
