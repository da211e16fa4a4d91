// The page view: the page in view as its picture, scaled to fit the view and
// kept in proportion; without a picture, a blank page with its number. It
// pages: Page Down/Up, the arrows, Space, Home/End and the mouse wheel.
#pragma once

#include <windows.h>

#include <functional>

namespace sheafwindow {

class PageView {
 public:
  PageView() = default;
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  // Where the person pages to: one page on or back, the first or last, or
  // the page they name (Ctrl+G).
  enum class Move { Next, Previous, First, Last, Named };
  using Paging = std::function<void(Move)>;

  HWND Create(HWND parent, int id, Paging paging);
  HWND Handle() const { return m_window; }
  // Tab, Shift+Tab, F6: the keys go to the other pane.
  void OnSwitchPane(std::function<void()> switchPane) { m_switchPane = std::move(switchPane); }

  // page numbered from 1; 0 for no document. The picture stays the caller's.
  void Show(int page, HBITMAP picture);
  bool ShowsPicture() const { return m_picture != nullptr; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Paint(HDC dc, const RECT& client) const;

  HWND m_window = nullptr;
  Paging m_paging;
  std::function<void()> m_switchPane;
  int m_wheel = 0;  // wheel turned, not yet a whole notch
  int m_page = 0;
  HBITMAP m_picture = nullptr;
};

}  // namespace sheafwindow
