/*
 * Gathers what one command did between Begin and End: its jobs, its alerts, and the first message
 * dialog with the button that ended it. Saw subclasses that dialog, and DialogProc writes the
 * answer into the record that End hands over. Outside that span, jobs, alerts and windows are
 * ignored.
 */
#include "sheafhost/window/command_recorder.h"

#include <commctrl.h>

#include <cstring>

#include "plugin/abi/dialog_ids.h"
#include "sheafhost/lib/dialog_answer.h"

namespace sheafwindow {

// The subclass holds a bare pointer to this recorder, so it must go first.
CommandRecorder::~CommandRecorder() { Unwatch(); }

void CommandRecorder::Begin() {
  Unwatch();
  m_record = {};
  m_recording = true;
}

CommandRecord CommandRecorder::End() {
  Unwatch();
  m_recording = false;
  return std::move(m_record);
}

void CommandRecorder::Printed(const sheafhost::PrintJob& job) {
  if (m_recording) m_record.jobs.push_back(job);
}

void CommandRecorder::Alerted(const std::string& text) {
  if (m_recording) m_record.alerts.push_back(text);
}

bool CommandRecorder::Saw(HWND window) {
  if (!m_recording || m_record.dialog.shown || window == nullptr) return false;
  char cls[16] = {};
  // A longer class name is cut to 15 characters, which still cannot equal the six of a dialog's.
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0 || GetDlgItem(window, IDC_MESSAGE) == nullptr) return false;  // an alert
  m_record.dialog = {true, sheafhost::DialogMessage(window), 0};
  if (SetWindowSubclass(window, DialogProc, 0, reinterpret_cast<DWORD_PTR>(this))) m_watched = window;
  return true;
}

// The button that ends the dialog, as the dialog itself receives it: a click,
// Enter, Escape and the close box all arrive as WM_COMMAND.
LRESULT CALLBACK CommandRecorder::DialogProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<CommandRecorder*>(ref);
  // Noted before the dialog handles the message, since that may destroy it; a nonzero answer is
  // kept, so the first button wins.
  if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && self->m_record.dialog.answer == 0)
    self->m_record.dialog.answer = LOWORD(wp);
  if (m == WM_NCDESTROY) self->Unwatch();
  return DefSubclassProc(dialog, m, wp, lp);
}

void CommandRecorder::Unwatch() {
  if (m_watched != nullptr) RemoveWindowSubclass(m_watched, DialogProc, 0);
  m_watched = nullptr;
}

}  // namespace sheafwindow
