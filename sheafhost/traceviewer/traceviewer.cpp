// traceviewer: a window of class kTraceViewerClass that takes every line the
// plug-in traces, shows it in its edit control 1020 and echoes it to
// standard output as "[trace] ...", so a developer can watch a run.
//
// Started by hand, it watches any run, one at a time. A host that starts one
// for its run (--trace) gives --for-run PID: the viewer is then that run's
// only, beside any others (sheafhost/lib/runs_trace_viewer.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/runs_trace_viewer.h"
#include "sheafhost/window/trace_window.h"

int main(int argc, char** argv) {
  const DWORD run = argc == 3 && std::strcmp(argv[1], "--for-run") == 0 ? DWORD(std::strtoul(argv[2], nullptr, 10)) : 0;
  if (run == 0 && FindWindowA(kTraceViewerClass, nullptr) != nullptr) {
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
  SetPropA(window, sheafhost::kRunViewerProperty,
           reinterpret_cast<HANDLE>(uintptr_t(run != 0 ? run : sheafhost::kAnyRun)));
  ShowWindow(window, SW_SHOWNOACTIVATE);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
