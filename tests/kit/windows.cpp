/*
 * Creates plain windows and runs bounded message loops, which sleep until input arrives or a short
 * wait ends, then empty the queue.
 */
#include "tests/kit/windows.h"

namespace sheafkit {

HWND CreatePlainWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);  // fails harmlessly when already registered
  return CreateWindowExA(0, className, title, style, x, y, width, height, nullptr, nullptr, wc.hInstance, nullptr);
}

namespace {

void PumpWaiting(DWORD waitMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
  PumpPending();
}

}  // namespace

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpMessages(DWORD ms) {
  // The difference is read as signed, so a tick count that wraps does no harm: until 5 at tick
  // 0xFFFFFFFB leaves 10 ms.
  const DWORD until = GetTickCount() + ms;
  while (int(until - GetTickCount()) > 0) PumpWaiting(10);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  while (!done()) {
    // Asked again at the deadline, since the condition may have just come true.
    if (int(until - GetTickCount()) <= 0) return done();
    PumpWaiting(5);
  }
  return true;
}

}  // namespace sheafkit
