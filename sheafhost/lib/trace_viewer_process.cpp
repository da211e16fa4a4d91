#include "sheafhost/lib/trace_viewer_process.h"

#include <string>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/program_paths.h"

namespace sheafhost {

bool TraceViewerProcess::Start() {
  std::string command = "\"" + BesideThisProgram("traceviewer.exe") + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &m_process))
    return false;
  for (int i = 0; i < 500 && FindWindowA(kTraceViewerClass, nullptr) == nullptr; ++i) Sleep(10);
  return FindWindowA(kTraceViewerClass, nullptr) != nullptr;
}

TraceViewerProcess::~TraceViewerProcess() {
  if (m_process.hProcess == nullptr) return;
  if (HWND w = FindWindowA(kTraceViewerClass, nullptr)) PostMessageA(w, WM_CLOSE, 0, 0);
  WaitForSingleObject(m_process.hProcess, 5000);
  CloseHandle(m_process.hProcess);
  CloseHandle(m_process.hThread);
}

}  // namespace sheafhost
