// The window classes of the window's own windows, each registered once per
// program with the arrow cursor; true when the class is there to use.
#pragma once

#include <windows.h>

namespace sheafwindow {

inline bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HBRUSH background,
                                UINT style = 0) {
  WNDCLASSW wc = {};
  if (GetClassInfoW(instance, name, &wc)) return true;
  wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassW(&wc) != 0;
}

}  // namespace sheafwindow
