// The page view: the page in view as its picture, scaled to fit the view and
// kept in proportion; without a picture, a blank page with its number.
#pragma once

#include <windows.h>

namespace sheafwindow {

class PageView {
 public:
  PageView() = default;
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  HWND Create(HWND parent, int id);
  HWND Handle() const { return m_window; }

  // page numbered from 1; 0 for no document. The picture stays the caller's.
  void Show(int page, HBITMAP picture);
  bool ShowsPicture() const { return m_picture != nullptr; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Paint(HDC dc, const RECT& client) const;

  HWND m_window = nullptr;
  int m_page = 0;
  HBITMAP m_picture = nullptr;
};

}  // namespace sheafwindow
