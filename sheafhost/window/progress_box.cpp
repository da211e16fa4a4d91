/*
 * Puts up a small owned popup with a line of text, a progress bar and a Cancel button, and passes
 * cancel requests to a callback. Show builds the window and its controls, Say, SetProgress and
 * Stopping update them through the stored handles, and Close destroys them and clears those
 * handles, after which Show can build the box anew. The updating methods do nothing when their
 * control is null, so they may be called before Show or after Close. Neither Cancel nor WM_CLOSE
 * takes the box down: Proc just calls m_onCancel, and the box stays until Close.
 */
#include "sheafhost/window/progress_box.h"

#include <commctrl.h>

#include <algorithm>

#include "sheafhost/window/text.h"
#include "sheafhost/window/window_class.h"

namespace sheafwindow {
namespace {

constexpr wchar_t kClass[] = L"SheafhostProgress";
constexpr wchar_t kTitle[] = L"Printing";
constexpr int kWidth = 320, kHeight = 130, kBarHeight = 18, kMargin = 12, kButtonWidth = 80, kButtonHeight = 26;

// The font the system gives message boxes.
HFONT MessageFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

void ProgressBox::Show(HWND owner, const std::string& text) {
  // A second call keeps the box, its place and the bar's position, and changes the text alone.
  if (m_box != nullptr) return Say(text);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(instance, kClass, Proc, GetSysColorBrush(COLOR_3DFACE))) return;
  // The size is that of the client area, which the controls are laid out in; the frame and caption
  // are added around it.
  RECT frame = {0, 0, kWidth, kHeight};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER, exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT over;
  GetWindowRect(owner, &over);
  // Centred over the owner, but a negative left or top becomes 0.
  const int x = std::max<int>(0, (over.left + over.right - w) / 2),
            y = std::max<int>(0, (over.top + over.bottom - h) / 2);
  m_box = CreateWindowExW(exStyle, kClass, kTitle, style, x, y, w, h, owner, nullptr, instance, this);
  if (m_box == nullptr) return;
  m_font.Reset(MessageFont());
  m_text = CreateWindowExW(0, L"STATIC", Wide(text).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin,
                           kMargin + 6, kWidth - 2 * kMargin, 20, m_box, nullptr, instance, nullptr);
  m_bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, kMargin, kMargin + 34, kWidth - 2 * kMargin,
                          kBarHeight, m_box, nullptr, instance, nullptr);
  if (m_bar != nullptr) SendMessageW(m_bar, PBM_SETRANGE32, 0, 1000);
  m_cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                             (kWidth - kButtonWidth) / 2, kHeight - kMargin - kButtonHeight, kButtonWidth,
                             kButtonHeight, m_box, reinterpret_cast<HMENU>(INT_PTR(IDCANCEL)), instance, nullptr);
  for (HWND control : {m_text, m_cancel})
    if (control != nullptr && m_font) SendMessageW(control, WM_SETFONT, WPARAM(m_font.Get()), FALSE);
  ShowWindow(m_box, SW_SHOW);  // active, so that its Cancel takes Enter and Space as a dialog's does
  SetFocus(m_cancel);
  UpdateWindow(m_box);
}

void ProgressBox::SetProgress(size_t done, size_t total) {
  if (m_bar == nullptr) return;
  // Scaled to the 0 to 1000 range set in Show, rounding down: 3 of 8 gives 375. Capping done at
  // total keeps the result within 1000, and a total of 0 is caught before the division.
  const WPARAM at = total == 0 ? 0 : WPARAM(std::min<size_t>(done, total) * 1000 / total);
  SendMessageW(m_bar, PBM_SETPOS, at, 0);
  // Paints at once, without waiting for the message loop to get to WM_PAINT.
  UpdateWindow(m_bar);
}

void ProgressBox::Say(const std::string& text) {
  if (m_text == nullptr) return;
  SetWindowTextW(m_text, Wide(text).c_str());
  UpdateWindow(m_text);
}

void ProgressBox::Stopping(const std::string& text) {
  Say(text);
  if (m_cancel != nullptr) EnableWindow(m_cancel, FALSE);
}

void ProgressBox::Close() {
  // The child controls are destroyed along with the box.
  if (m_box != nullptr) DestroyWindow(m_box);
  m_box = m_text = m_bar = m_cancel = nullptr;
  m_font.Reset();  // after the controls that used it
}

LRESULT CALLBACK ProgressBox::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Show passes this as the creation parameter; messages that come before it is stored find self
  // null, hence the checks below.
  if (m == WM_NCCREATE)
    SetWindowLongPtrW(w, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<ProgressBox*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  switch (m) {
    case WM_COMMAND:
      if (self != nullptr && LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED && self->m_onCancel) self->m_onCancel();
      return 0;
    case WM_CLOSE:  // the box is closed with the command, not by itself
      if (self != nullptr && self->m_onCancel) self->m_onCancel();
      return 0;
    case WM_NCDESTROY: SetWindowLongPtrW(w, GWLP_USERDATA, 0); break;
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace sheafwindow
