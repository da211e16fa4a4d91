// The module finds its trace viewer as the first window of the viewer's
// class (plugin/abi/trace_viewer.h). With runs at once on one Wine prefix,
// that may be another run's viewer: this run's lines would go there, and the
// other's here. So the module's look-up of a trace viewer is answered with
// this run's own only: a window of the class that this process made (the
// window's trace pane, a test's viewer) or that the run's trace viewer
// process made; failing that, a viewer started by hand, which watches any
// run, as before; never another's (a viewer that says nothing of whose it
// is, such as another run's pane, is another's).
#pragma once

#include <windows.h>

#include "sheafhost/lib/import_stand_in.h"

namespace sheafhost {

// The window property by which traceviewer.exe says whose it is: the process
// id of the host it was started for (--for-run PID), or kAnyRun when started
// by hand. Set before its window shows.
constexpr char kRunViewerProperty[] = "SheafhostRunViewer";
constexpr DWORD kAnyRun = 0xFFFFFFFFu;

// Whether a FindWindowA class argument names the trace viewer's class (by
// its string, not an atom).
bool IsTraceViewerClass(LPCSTR windowClass);

// The trace viewer the module of this run may use, or null.
HWND FindRunsTraceViewer();

// While this object lives, the module's FindWindowA of the trace viewer's
// class answers FindRunsTraceViewer(); other look-ups go through as usual.
class RunsTraceViewer {
 public:
  explicit RunsTraceViewer(HMODULE module);  // one at a time
  ~RunsTraceViewer();
  RunsTraceViewer(const RunsTraceViewer&) = delete;
  RunsTraceViewer& operator=(const RunsTraceViewer&) = delete;

 private:
  static HWND WINAPI LookUp(LPCSTR windowClass, LPCSTR title);

  ImportStandIn standIn_;
};

}  // namespace sheafhost
