// traceviewer: a window of class kTraceViewerClass that takes every line the
// plug-in traces, shows it in its edit control 1020 and echoes it to
// standard output as "[trace] ...", so a developer can watch a run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/window/trace_window.h"

int main() {
  if (FindWindowA(kTraceViewerClass, nullptr) != nullptr) {
    std::fprintf(stderr, "traceviewer: another trace viewer is already running\n");
    return 1;
  }
  sheafwindow::TraceWindowOptions options;
  options.onLine = [](const std::string& line) {
    std::printf("%s%s\n", sheafwindow::kTraceLinePrefix, line.c_str());
    std::fflush(stdout);
  };
  options.onDestroy = [] { PostQuitMessage(0); };
  HWND window = sheafwindow::CreateTraceWindow(GetModuleHandleA(nullptr), options);
  if (window == nullptr) {
    std::fprintf(stderr, "traceviewer: cannot create its window\n");
    return 1;
  }
  ShowWindow(window, SW_SHOWNOACTIVATE);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
