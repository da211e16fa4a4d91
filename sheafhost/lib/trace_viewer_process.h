// A trace viewer (traceviewer.exe, beside this program) started for a run
// and closed when the run ends.
#pragma once

#include <windows.h>

namespace sheafhost {

class TraceViewerProcess {
 public:
  TraceViewerProcess() = default;
  ~TraceViewerProcess();
  TraceViewerProcess(const TraceViewerProcess&) = delete;
  TraceViewerProcess& operator=(const TraceViewerProcess&) = delete;

  // False when it did not start or its window did not show within 5 s.
  bool Start();

 private:
  PROCESS_INFORMATION m_process = {};
};

}  // namespace sheafhost
