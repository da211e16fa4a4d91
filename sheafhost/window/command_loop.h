// One print command of the viewer window, as the person sees it: from the
// menu item, through the plug-in's jobs, to the front's last file in place
// (exchange/delivery_answers.h). While it runs there is no message loop but
// this one's: it keeps the window painted, shows the progress box once the
// print has lasted a moment (until its end), and takes the person's word to
// stop it at any point (Cancel, Escape, Alt+F4, the close box); other input
// waits for the command's end. Its clock says when the box comes up and how
// often the count is said.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "sheafhost/window/command_recorder.h"
#include "sheafhost/window/command_report.h"
#include "sheafhost/window/progress_box.h"

namespace sheafwindow {

struct CommandLoopHooks {
  std::function<HWND()> tracePane;                 // the window's too; may be none
  std::function<void(const std::string&)> status;  // the status bar's word on the command
  std::function<void(bool stop)> stopPrinting;     // every further print of the plug-in returns at once
  std::function<void()> takeActivationBack;        // after a dialog or the progress box
};

class CommandLoop {
 public:
  // answersDir: the folder of the front's answers (its --pages-dir, a
  // Windows path); empty: the front answers nothing, and a command ends as
  // it returns.
  CommandLoop(CommandLoopHooks hooks, DWORD progressBoxAfterMs, std::string answersDir);
  CommandLoop(const CommandLoop&) = delete;
  CommandLoop& operator=(const CommandLoop&) = delete;
  void Attach(HWND window) { m_window = window; }
  // A test's hold (exchange/test_holds.h): at this job the print waits,
  // taking input as it does between jobs, until the person's stop has come.
  void HoldPrintAtJob(size_t job) { m_holdAtJob = job; }

  // Runs `choose` (the plug-in's command), reports it, and follows the
  // front's writing to its end; the status bar then says what became of the jobs.
  void Run(const std::function<void()>& choose, CommandReport& report);
  bool Busy() const { return m_recorder.Recording() || m_following; }

  // From the plug-in, after each job it prints.
  void AfterEachJob(const sheafhost::PrintJob& job);
  // Cancel, Escape: the command stops, and so does the front's writing.
  void Stop();
  // Alt+F4, the close box: stops, and the window closes once the command has ended.
  void StopAndClose();
  bool CloseAfterCommand() const { return m_closeAfter; }

  CommandRecorder& Recorder() { return m_recorder; }
  const ProgressBox& Progress() const { return m_progress; }

 private:
  bool Stopping() const { return m_recorder.Cancelled() || m_stopAsked; }
  void Tick(const std::string& text, size_t done, size_t total);
  void Pump();
  void HoldUntilStopped();
  std::string Follow(int command, size_t jobs, CommandReport& report);
  bool AskFrontToStop();

  CommandLoopHooks m_hooks;
  HWND m_window = nullptr;
  DWORD m_progressBoxAfterMs;
  std::string m_answersDir;
  CommandRecorder m_recorder;
  ProgressBox m_progress;
  DWORD m_startedAt = 0;     // the command's first job; 0: none yet
  DWORD m_saidAt = 0;        // when the count was last said
  bool m_following = false;  // the front writes the command's jobs
  int m_following_command = 0;
  bool m_stopAsked = false;  // of the front
  DWORD m_stopAskedAt = 0;
  bool m_closeAfter = false;
  size_t m_holdAtJob = 0;  // 0: none
};

}  // namespace sheafwindow
