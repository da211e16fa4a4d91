// What one command chosen in the window did, recorded as it happens: the
// print jobs as the viewer took them, the alerts, and the confirmation
// dialog with the button that answered it. The window hands it each dialog
// it sees come up over it (no hook: the window is the dialog's owner).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sheafhost/lib/job_report.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafwindow {

struct CommandRecord {
  std::vector<sheafhost::PrintJob> jobs;
  std::vector<std::string> alerts;
  sheafhost::DialogSeen dialog;
  // Whether it is worth a report: it asked the person, or printed.
  bool Reportable() const { return dialog.shown || !jobs.empty(); }
};

class CommandRecorder {
 public:
  CommandRecorder() = default;
  ~CommandRecorder();
  CommandRecorder(const CommandRecorder&) = delete;
  CommandRecorder& operator=(const CommandRecorder&) = delete;

  void Begin();
  CommandRecord End();
  bool Recording() const { return m_recording; }

  void Printed(const sheafhost::PrintJob& job);
  void Alerted(const std::string& text);
  // A window that came up over the viewer window while the command runs;
  // answers whether it is the confirmation dialog, seen for the first time.
  bool Saw(HWND window);

 private:
  static LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR self);
  void Unwatch();

  bool m_recording = false;
  CommandRecord m_record;
  HWND m_watched = nullptr;  // the dialog whose answer is awaited
};

}  // namespace sheafwindow
