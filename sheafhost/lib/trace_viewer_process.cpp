/*
 * Starts traceviewer.exe with this process's id on its command line, then polls until a window of
 * that process carries the same id as its property. The destructor asks that window to close and
 * waits for the process. A null hProcess in m_process means nothing was started.
 */
#include "sheafhost/lib/trace_viewer_process.h"

#include <string>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/program_paths.h"
#include "sheafhost/lib/runs_trace_viewer.h"

namespace sheafhost {
namespace {

// The viewer window the process made (another run's may be there too).
HWND WindowOf(DWORD process) {
  for (HWND w = FindWindowExA(nullptr, nullptr, kTraceViewerClass, nullptr); w != nullptr;
       w = FindWindowExA(nullptr, w, kTraceViewerClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process) return w;
  }
  return nullptr;
}

}  // namespace

bool TraceViewerProcess::Start() {
  std::string command =
      "\"" + BesideThisProgram("traceviewer.exe") + "\" --for-run " + std::to_string(GetCurrentProcessId());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  // The viewer shares this program's standard streams, which also needs the TRUE for inherited
  // handles below.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &m_process)) return false;
  // Ready once it has said it is this run's: the module's look-ups find it from then on.
  auto ready = [this] {
    const HWND w = WindowOf(m_process.dwProcessId);
    return w != nullptr &&
           GetPropA(w, kRunViewerProperty) == reinterpret_cast<HANDLE>(uintptr_t(GetCurrentProcessId()));
  };
  // 500 waits of 10 ms make 5 s; the return asks once more after the last.
  for (int i = 0; i < 500 && !ready(); ++i) Sleep(10);
  return ready();
}

TraceViewerProcess::~TraceViewerProcess() {
  if (m_process.hProcess == nullptr) return;
  // Posted, not sent, so a viewer that hangs cannot block here.
  if (HWND w = WindowOf(m_process.dwProcessId)) PostMessageA(w, WM_CLOSE, 0, 0);
  WaitForSingleObject(m_process.hProcess, 5000);
  CloseHandle(m_process.hProcess);
  CloseHandle(m_process.hThread);
}

}  // namespace sheafhost
