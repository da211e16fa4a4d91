/*
 * Draws one page in a child window and turns keys and wheel movement into paging calls. It does
 * not change the page itself: Proc passes a Move to m_paging, and the owner answers by calling
 * Show with a new page number and bitmap. Show stores both and paints at once; Paint fits the
 * picture, or a numbered blank page, into the view. The bitmap is only borrowed, so it must stay
 * alive until another Show replaces it.
 */
#include "sheafhost/window/page_view.h"

#include <algorithm>
#include <string>

#include "sheafhost/window/win_handles.h"
#include "sheafhost/window/window_class.h"

namespace sheafwindow {

namespace {
constexpr wchar_t kClass[] = L"SheafhostPageView";
constexpr int kMargin = 16;
constexpr double kBlankPageAspect = 297.0 / 210.0;  // height over width, until the picture tells

// The largest rectangle of the given proportion inside `area`, centred.
RECT Fit(const RECT& area, double heightOverWidth) {
  // A view smaller than its margins gives a negative width or height, which counts as zero.
  const int w = std::max<int>(0, area.right - area.left), h = std::max<int>(0, area.bottom - area.top);
  // The full width is tried first, and the height decides only if that is too tall. For a 600 by
  // 400 area at 297/210, the height would be 849, so the page becomes 400 high and 283 wide,
  // starting 158 from the left.
  int fw = w, fh = int(w * heightOverWidth + 0.5);
  if (fh > h) {
    fh = h;
    fw = int(h / heightOverWidth + 0.5);
  }
  const int x = area.left + (w - fw) / 2, y = area.top + (h - fh) / 2;
  return {x, y, x + fw, y + fh};
}
}  // namespace

HWND PageView::Create(HWND parent, int id, Paging paging) {
  // Stored before the window exists, so messages sent during creation already find it.
  m_paging = std::move(paging);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The page is fitted to the whole client area, so a change of width or height must repaint all
  // of it, not just the uncovered strip.
  if (!RegisterWindowClass(instance, kClass, Proc, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS)) return nullptr;
  // The last argument reaches Proc in WM_NCCREATE and ties the window to this object, which must
  // therefore stay at its address while the window lives.
  m_window = CreateWindowExW(WS_EX_CLIENTEDGE, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent,
                             reinterpret_cast<HMENU>(INT_PTR(id)), instance, this);
  return m_window;
}

void PageView::Show(int page, HBITMAP picture) {
  // Polling may bring the same page and picture again; returning here avoids a needless repaint.
  if (page == m_page && picture == m_picture) return;
  m_page = page;
  m_picture = picture;
  InvalidateRect(m_window, nullptr, FALSE);
  // The plug-in may be mid-command with no message loop running: draw now.
  UpdateWindow(m_window);
}

void PageView::Paint(HDC dc, const RECT& client) const {
  FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
  if (m_page <= 0) return;
  RECT area = {client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
  BITMAP info = {};
  // A handle that GetObjectW cannot describe is treated like no picture, and the numbered page is
  // drawn. The width check also keeps the division below from dividing by zero.
  const bool picture = m_picture != nullptr && GetObjectW(m_picture, sizeof info, &info) && info.bmWidth > 0;
  const RECT page =
      Fit(area, picture ? double(info.bmHeight < 0 ? -info.bmHeight : info.bmHeight) / info.bmWidth : kBlankPageAspect);
  // Drawn before the page, which then covers all but a strip 3 pixels wide at the right and
  // bottom.
  RECT shadow = {page.left + 3, page.top + 3, page.right + 3, page.bottom + 3};
  FillRect(dc, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
  if (picture) {
    ScopedMemoryDc source(CreateCompatibleDC(dc));
    // Declared after the memory DC, so it is destroyed first, while that DC still exists.
    ScopedSelection selected(source.Get(), m_picture);
    SetStretchBltMode(dc, HALFTONE);
    // Windows asks for the brush origin to be set again after HALFTONE is chosen, or brushes may
    // be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, page.left, page.top, page.right - page.left, page.bottom - page.top, source.Get(), 0, 0,
               info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight, SRCCOPY);
    return;
  }
  FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The digits take a sixth of the page height, so 600 gives 100, but no less than 12. The minus
  // sign below asks for that character height rather than a cell height.
  const int height = std::max<int>(12, (page.bottom - page.top) / 6);
  ScopedFont font(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
  ScopedSelection selected(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(160, 160, 160));
  const std::wstring number = std::to_wstring(m_page);
  RECT text = page;
  DrawTextW(dc, number.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK PageView::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE)
    SetWindowLongPtrW(w, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  // Null for messages that come before WM_NCCREATE, so each use below checks it first.
  auto* self = reinterpret_cast<PageView*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  switch (m) {
    case WM_LBUTTONDOWN:
      SetFocus(w);  // the keys page from then on
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(w, nullptr, FALSE);  // the focus frame comes or goes
      return 0;
    case WM_KEYDOWN:
      // Without a handler for switching panes these keys go on to the default processing.
      if (self && (wp == VK_TAB || wp == VK_F6) && self->m_switchPane) {
        self->m_switchPane();
        return 0;
      }
      if (self && self->m_paging) {
        switch (wp) {
          case VK_NEXT:
          case VK_DOWN:
          case VK_RIGHT:
          case VK_SPACE: self->m_paging(Move::Next); return 0;
          case VK_PRIOR:
          case VK_UP:
          case VK_LEFT:
          case VK_BACK: self->m_paging(Move::Previous); return 0;
          case VK_HOME: self->m_paging(Move::First); return 0;
          case VK_END: self->m_paging(Move::Last); return 0;
          case 'G':
            // G without Ctrl is not a paging key and falls through to DefWindowProcW.
            if (GetKeyState(VK_CONTROL) < 0) {
              self->m_paging(Move::Named);
              return 0;
            }
            break;
        }
      }
      break;
    case WM_MOUSEWHEEL:
      if (self && self->m_paging) {
        // Fine wheels send less than a notch at a time. Three turns of 50 add up to 150: one
        // Previous is sent at 120 and 30 is carried over. Turning the other way first uses up that
        // remainder.
        self->m_wheel += GET_WHEEL_DELTA_WPARAM(wp);
        for (; self->m_wheel >= WHEEL_DELTA; self->m_wheel -= WHEEL_DELTA) self->m_paging(Move::Previous);
        for (; self->m_wheel <= -WHEEL_DELTA; self->m_wheel += WHEEL_DELTA) self->m_paging(Move::Next);
        return 0;
      }
      break;
    case WM_ERASEBKGND: return 1;  // all drawn in WM_PAINT, through one off-screen bitmap
    case WM_PAINT: {
      ScopedPaint paint(w);
      RECT client;
      GetClientRect(w, &client);
      ScopedMemoryDc buffer(CreateCompatibleDC(paint.Dc()));
      // An empty client area still gets a bitmap of at least one pixel each way, compatible with
      // the window's colours.
      ScopedBitmap bits(
          CreateCompatibleBitmap(paint.Dc(), std::max<int>(1, client.right), std::max<int>(1, client.bottom)));
      ScopedSelection selected(buffer.Get(), bits.Get());
      if (self) self->Paint(buffer.Get(), client);
      // DrawFocusRect inverts pixels, so a second call would erase the frame; here it goes onto a
      // freshly painted buffer each time.
      if (GetFocus() == w) {  // the pane the keys go to shows it
        RECT frame = client;
        InflateRect(&frame, -2, -2);
        DrawFocusRect(buffer.Get(), &frame);
      }
      BitBlt(paint.Dc(), 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
      return 0;
    }
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace sheafwindow
