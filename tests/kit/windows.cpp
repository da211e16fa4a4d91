#include "tests/kit/windows.h"

namespace sheafkit {

std::string BesideThisProgram(const std::string& file) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path, n);
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + file;
}

HWND CreatePlainWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                       int height) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);  // fails harmlessly when already registered
  return CreateWindowExA(0, className, title, style, x, y, width, height, nullptr, nullptr, wc.hInstance, nullptr);
}

void PumpMessages(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  MSG msg;
  while (int(until - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace sheafkit
