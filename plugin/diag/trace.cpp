#include "diag/trace.h"

#include <windows.h>

#include "abi/trace_viewer.h"

namespace {

// A viewer is another program: a busy or dead one must not stall the host's
// interface thread, so every message waits a bounded time and a line that is
// not answered in time is dropped.
bool SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* answer) {
  return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kTraceSendTimeoutMs,
                             answer) != 0;
}

// All the channel remembers: the viewer that last failed to answer in time,
// and when. Its thread counts as hung only after seconds, so until then each
// line would wait the full bound; instead lines to it are dropped at once,
// and it is tried again at most once per probe interval.
struct Unanswered {
  HWND window = nullptr;
  DWORD since = 0;
};
Unanswered gUnanswered;

}  // namespace

void TraceLine(const char* text, int lineEnd) {
  HWND viewer = FindWindowA(kTraceViewerClass, nullptr);
  if (viewer == nullptr) return;
  if (viewer != gUnanswered.window) gUnanswered.window = nullptr;  // another viewer starts afresh
  else if (GetTickCount() - gUnanswered.since < kTraceProbeIntervalMs) return;

  DWORD_PTR answer = 1;
  const bool answered = SendBounded(viewer, kTraceAcceptQuery, 0, 0, &answer);
  if (!answered) {
    gUnanswered = {viewer, GetTickCount()};
    return;
  }
  gUnanswered.window = nullptr;
  if (answer != 0) return;

  // What SendDlgItemMessageA does, with the same bound on the wait.
  HWND edit = GetDlgItem(viewer, kTraceViewerEditControl);
  if (edit == nullptr) return;
  DWORD_PTR ignored = 0;
  if (!SendBounded(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text), &ignored)) {
    gUnanswered = {viewer, GetTickCount()};
    return;
  }
  if (lineEnd && !SendBounded(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n"), &ignored))
    gUnanswered = {viewer, GetTickCount()};
}
