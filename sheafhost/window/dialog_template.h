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
