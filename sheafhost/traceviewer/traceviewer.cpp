// traceviewer: a window of class kTraceViewerClass that takes every line the
// plug-in traces, shows it in its edit control 1020 and echoes it to
// standard output as "[trace] ...", so a developer can watch a run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "diag/trace_viewer.h"

namespace {

WNDPROC gEditBase = nullptr;
std::string gPending;  // text of the line being received

void Echo(const char* text) {
  if (std::string(text) == "\r\n") {
    std::printf("[trace] %s\n", gPending.c_str());
    std::fflush(stdout);
    gPending.clear();
  } else {
    gPending += text;
  }
}

LRESULT CALLBACK EditProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == EM_REPLACESEL && lp != 0) {
    Echo(reinterpret_cast<const char*>(lp));
    // Keep the caret at the end, so that each line is appended.
    const int end = GetWindowTextLengthA(w);
    CallWindowProcA(gEditBase, w, EM_SETSEL, end, end);
  }
  return CallWindowProcA(gEditBase, w, m, wp, lp);
}

LRESULT CALLBACK WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case kTraceAcceptQuery:
      return 0;  // every line is welcome
    case WM_SIZE:
      MoveWindow(GetDlgItem(w, kTraceViewerEditControl), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_DESTROY:
      if (!gPending.empty()) std::printf("[trace] %s\n", gPending.c_str());
      std::fflush(stdout);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kTraceViewerClass;
  if (!RegisterClassA(&wc)) {
    std::fprintf(stderr, "traceviewer: cannot register its window class\n");
    return 1;
  }
  if (FindWindowA(kTraceViewerClass, nullptr) != nullptr) {
    std::fprintf(stderr, "traceviewer: another trace viewer is already running\n");
    return 1;
  }
  HWND window = CreateWindowExA(0, kTraceViewerClass, "Sheafcast trace", WS_OVERLAPPEDWINDOW, 1000, 60, 420, 500,
                                nullptr, nullptr, instance, nullptr);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0,
                              400, 460, window, reinterpret_cast<HMENU>(kTraceViewerEditControl), instance, nullptr);
  if (window == nullptr || edit == nullptr) {
    std::fprintf(stderr, "traceviewer: cannot create its window\n");
    return 1;
  }
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  gEditBase = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  ShowWindow(window, SW_SHOWNOACTIVATE);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
