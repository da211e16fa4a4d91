// The window's own dialogs: a template made in memory (a modal frame with a
// caption and the dialog font, then its controls, each item aligned to a
// DWORD as DLGTEMPLATE wants), and their place over the window.
#pragma once

#include <windows.h>

#include <vector>

namespace sheafwindow {

class DialogTemplate {
 public:
  DialogTemplate(const wchar_t* title, short width, short height) {
    Put(DWORD(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    Put(DWORD(0));
    m_count = m_words.size();
    m_words.push_back(0);  // the controls, counted as they come
    for (short v : {short(0), short(0), width, height}) m_words.push_back(WORD(v));
    m_words.push_back(0);  // no menu
    m_words.push_back(0);  // the standard class
    Text(title);
    m_words.push_back(8);  // point size
    Text(L"MS Shell Dlg");
  }
  void Control(const wchar_t* cls, DWORD style, short x, short y, short w, short h, int id, const wchar_t* text) {
    ++m_words[m_count];
    if (m_words.size() % 2) m_words.push_back(0);
    Put(style | WS_CHILD | WS_VISIBLE);
    Put(DWORD(0));
    for (short v : {x, y, w, h}) m_words.push_back(WORD(v));
    m_words.push_back(WORD(id));
    Text(cls);
    Text(text);
    m_words.push_back(0);  // no creation data
  }
  // OK (the default button) and Cancel side by side, Cancel ending at `right`, their top at `y`.
  void OkCancel(short right, short y) {
    Control(L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, short(right - 104), y, 50, 14, IDOK, L"OK");
    Control(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, short(right - 50), y, 50, 14, IDCANCEL, L"Cancel");
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

 private:
  void Put(DWORD v) {
    m_words.push_back(LOWORD(v));
    m_words.push_back(HIWORD(v));
  }
  void Text(const wchar_t* s) {
    for (; *s; ++s) m_words.push_back(WORD(*s));
    m_words.push_back(0);
  }
  std::vector<WORD> m_words;
  size_t m_count;
};

// The dialog's answer to OK and Cancel (the command in `wp`): Cancel ends it;
// OK ends it once `takeOk` has taken what the dialog shows (when it cannot,
// it says why in the dialog, which stays). Whether the command was one of them.
template <typename TakeOk>
bool EndOnOkOrCancel(HWND box, WPARAM wp, TakeOk takeOk) {
  if (LOWORD(wp) == IDCANCEL) {
    EndDialog(box, IDCANCEL);
    return true;
  }
  if (LOWORD(wp) != IDOK) return false;
  if (takeOk()) EndDialog(box, IDOK);
  return true;
}

// Puts a dialog in the middle of its owner (not of the screen, where Wine
// puts it), kept inside the work area.
inline void CentreOverOwner(HWND box) {
  RECT work, r;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT over = work;
  HWND owner = GetWindow(box, GW_OWNER);
  if (owner != nullptr && !IsIconic(owner)) GetWindowRect(owner, &over);
  GetWindowRect(box, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (over.left + over.right - w) / 2, y = (over.top + over.bottom - h) / 2;
  SetWindowPos(box, nullptr, x < work.left ? work.left : (x + w > work.right ? work.right - w : x),
               y < work.top ? work.top : (y + h > work.bottom ? work.bottom - h : y), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace sheafwindow
