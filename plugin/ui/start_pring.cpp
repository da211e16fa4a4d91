#include "ui/start_pring.h"

#include <cstdio>

#include "ui/app.h"
#include "ui/resource.h"
#include "ui/texts.h"

namespace {

// With no parent, the dialog is owned as a message box would be: by the last
// active pop-up of the thread's active top-level window.
HWND FindOwner(HWND parent, HWND* topLevel) {
  HWND start = parent != nullptr ? parent : GetActiveWindow();
  if (start != nullptr) start = GetAncestor(start, GA_ROOT);  // a pop-up cannot be owned by a child
  HWND top = start;
  for (HWND up = top; up != nullptr; up = GetWindow(up, GW_OWNER)) top = up;
  *topLevel = top;
  if (parent == nullptr && start != nullptr) return GetLastActivePopup(start);
  return start;
}

// Disables the owner's top-level window too, where the dialog box itself does
// not (it disables only its owner), and enables it again on every way out.
class TopLevelDisabler {
 public:
  TopLevelDisabler(HWND top, HWND owner) {
    if (top != nullptr && top != owner && IsWindowEnabled(top)) {
      EnableWindow(top, FALSE);
      m_top = top;
    }
  }
  ~TopLevelDisabler() {
    if (m_top != nullptr) EnableWindow(m_top, TRUE);
  }
  TopLevelDisabler(const TopLevelDisabler&) = delete;
  TopLevelDisabler& operator=(const TopLevelDisabler&) = delete;

 private:
  HWND m_top = nullptr;
};

// Centres `dialog` over its owner, kept inside the owner's work area; without
// an owner, in the work area of the monitor it is on.
void CenterOverOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);

  RECT box;
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  int x = (around.left + around.right - width) / 2;
  int y = (around.top + around.bottom - height) / 2;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

std::string SelectedBookmarksMessage(int count) {
  const int length = std::snprintf(nullptr, 0, kSelectedMessageFormat, count);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  std::snprintf(&text[0], text.size() + 1, kSelectedMessageFormat, count);
  return text;
}

startPring::startPring(HWND parent) : m_parent(parent) {}

INT_PTR startPring::DoModal() {
  HWND top = nullptr;
  HWND owner = FindOwner(m_parent, &top);
  TopLevelDisabler disabler(top, owner);
  return DialogBoxParamA(theApp.m_hInstance, MAKEINTRESOURCEA(IDD), owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL startPring::OnInitDialog() {
  const std::string message = SelectedBookmarksMessage(m_nSelected);
  SetDlgItemTextA(m_hWnd, IDC_MESSAGE, message.c_str());
  return TRUE;  // the dialog manager focuses the first tab stop, OK
}

INT_PTR CALLBACK startPring::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      startPring* self = reinterpret_cast<startPring*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      self->m_hWnd = dialog;
      // No exception may cross into the dialog manager: a dialog that cannot
      // say what it is about ends unconfirmed.
      try {
        const BOOL focusDefault = self->OnInitDialog();
        CenterOverOwner(dialog);
        return focusDefault;
      } catch (...) {
        EndDialog(dialog, -1);
        return FALSE;
      }
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
    case WM_DESTROY: {
      startPring* self = reinterpret_cast<startPring*>(GetWindowLongPtrA(dialog, DWLP_USER));
      if (self != nullptr) self->m_hWnd = nullptr;
      break;
    }
  }
  return FALSE;
}
