// A trace viewer's window, as the plug-in's trace channel finds and speaks
// to it (plugin/abi/trace_viewer.h): class kTraceViewerClass, answering the accept
// query, its lines in edit control kTraceViewerEditControl. Shared by the
// trace viewer program and the viewer window's trace pane. It shows what it
// receives a moment later, in batches, and keeps the last lines only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace sheafwindow {

// How a traced line is echoed on standard output, by the trace viewer and the window alike.
constexpr char kTraceLinePrefix[] = "[trace] ";

struct TraceWindowOptions {
  const char* title = "Sheafcast trace";
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD exStyle = 0;
  RECT where{1000, 60, 1420, 560};
  HWND owner = nullptr;                            // the channel sees only top-level windows
  std::function<void(const std::string&)> onLine;  // each whole line received
  std::function<void()> onDestroy;
};

// Creates the window, hidden; nullptr when it cannot. What it received last
// and did not end with a line break is handed to onLine when it closes.
HWND CreateTraceWindow(HINSTANCE instance, TraceWindowOptions options);

// Its text, as shown (with what it received in the last moment).
std::string TraceWindowText(HWND window);

}  // namespace sheafwindow
