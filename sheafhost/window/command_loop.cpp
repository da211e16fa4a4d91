#include "sheafhost/window/command_loop.h"

#include <fstream>
#include <iterator>

#include "exchange/delivery_answers.h"
#include "exchange/test_holds.h"

namespace sheafwindow {
namespace {

constexpr DWORD kSayEveryMs = 100;  // how often the status bar and the box tell the jobs so far
constexpr char kCancellingText[] = "Cancelling...";
constexpr char kNoAnswerText[] = "Cancelled, but the front did not say what became of the jobs";

std::string Jobs(size_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); }
std::string PrintingText(size_t jobs) { return "Printing: " + Jobs(jobs) + " so far"; }
std::string WritingText(size_t done, size_t total) { return "Writing: " + std::to_string(done) + " of " + Jobs(total); }

// The front's latest answer, when one is there (exchange/delivery_answers.h).
bool ReadAnswer(const std::string& path, sheafexchange::DeliveryAnswer* answer) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *answer = sheafexchange::ParseDeliveryAnswer(line);
  return answer->kind != sheafexchange::DeliveryAnswer::Unreadable;
}

}  // namespace

CommandLoop::CommandLoop(CommandLoopHooks hooks, DWORD progressBoxAfterMs, std::string answersDir)
    : m_hooks(std::move(hooks)),
      m_progressBoxAfterMs(progressBoxAfterMs),
      m_answersDir(std::move(answersDir)),
      m_progress([this] { Stop(); }) {}

void CommandLoop::Run(const std::function<void()>& choose, CommandReport& report) {
  if (Busy()) return;  // one command at a time
  m_recorder.Begin();
  m_startedAt = 0;
  m_saidAt = GetTickCount();
  m_stopAsked = false;
  m_hooks.status("");  // the last command's word goes as this one starts
  choose();
  const CommandRecord command = m_recorder.End();
  m_hooks.stopPrinting(false);
  std::string status;
  if (command.Reportable()) {
    status = report.Report(command);
    const bool followed = !m_answersDir.empty() && report.Answered() && !command.cancelled && !command.jobs.empty();
    if (followed) status = Follow(report.Reported(), command.jobs.size(), report);
  }
  m_progress.Close();
  m_hooks.takeActivationBack();
  if (command.Reportable()) m_hooks.status(status);
}

void CommandLoop::AfterEachJob(const sheafhost::PrintJob& job) {
  m_recorder.Printed(job);
  if (m_startedAt == 0) {
    m_startedAt = GetTickCount() | 1;  // (0 is "not yet")
    m_hooks.takeActivationBack();      // from a trace pane Wine may have given it when the dialog went
  }
  Tick(PrintingText(m_recorder.JobsSoFar()), 0, 0);
  Pump();
  if (m_holdAtJob != 0 && m_recorder.JobsSoFar() == m_holdAtJob) HoldUntilStopped();
}

void CommandLoop::HoldUntilStopped() {
  const DWORD since = GetTickCount();
  while (!Stopping() && GetTickCount() - since < sheafexchange::kTestHoldBoundMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
}

void CommandLoop::Stop() {
  if (!Busy() || Stopping()) return;
  if (m_recorder.Recording()) {
    m_hooks.stopPrinting(true);  // every further print returns at once
    m_recorder.Cancel();
  } else if (!AskFrontToStop()) {
    return;
  }
  m_hooks.status(kCancellingText);
  m_progress.Stopping(kCancellingText);
}

void CommandLoop::StopAndClose() {
  m_closeAfter = true;
  Stop();
}

// The count said every so often; the box once the print has lasted a moment.
void CommandLoop::Tick(const std::string& text, size_t done, size_t total) {
  const DWORD now = GetTickCount();
  if (Stopping() || now - m_saidAt < kSayEveryMs) return;
  m_saidAt = now;
  m_hooks.status(text);
  if (!m_progress.Shown() && m_startedAt != 0 && now - m_startedAt >= m_progressBoxAfterMs)
    m_progress.Show(m_window, text);
  else m_progress.Say(text);
  m_progress.SetProgress(done, total);
}

// The messages that came meanwhile: the box's own, the person's word to
// stop, and what keeps the window painted; the rest of the input waits.
void CommandLoop::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (m_progress.Holds(msg.hwnd)) {
      if (keyDown && msg.wParam == VK_ESCAPE) Stop();
      else if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) StopAndClose();  // as on the window
      else if (!IsDialogMessageW(m_progress.Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    HWND window = m_window, trace = m_hooks.tracePane ? m_hooks.tracePane() : nullptr;
    const bool ours = msg.hwnd == window || IsChild(window, msg.hwnd) ||
                      (trace != nullptr && (msg.hwnd == trace || IsChild(trace, msg.hwnd)));
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    if (ours && keyDown && msg.wParam == VK_ESCAPE) {
      Stop();
      continue;
    }
    if (ours && msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
      StopAndClose();
      continue;
    }
    if (ours && (key || mouse)) continue;  // busy: the pane and the view take no input meanwhile
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The front writes the command's jobs: the box stays, fed by its answers,
// until the last one; answers the status bar's word on the jobs.
std::string CommandLoop::Follow(int command, size_t jobs, CommandReport& report) {
  m_following = true;
  m_following_command = command;
  struct Done {
    bool& following;
    ~Done() { following = false; }
  } done{m_following};
  const std::string answerPath = m_answersDir + "\\" + sheafexchange::DeliveryAnswerFileName(command);
  if (m_startedAt == 0) m_startedAt = GetTickCount() | 1;
  sheafexchange::DeliveryAnswer answer;
  answer.total = int(jobs);
  for (;;) {
    sheafexchange::DeliveryAnswer latest;
    if (ReadAnswer(answerPath, &latest)) answer = latest;
    if (answer.Last()) break;
    if (m_stopAsked && GetTickCount() - m_stopAskedAt >= sheafexchange::kDeliveryStopMs) {
      answer = {sheafexchange::DeliveryAnswer::Cancelled, 0, 0, kNoAnswerText};
      break;
    }
    Tick(WritingText(size_t(answer.done), jobs), size_t(answer.done), jobs);
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, sheafexchange::kDeliveryPollMs, QS_ALLINPUT);
  }
  DeleteFileA(answerPath.c_str());
  DeleteFileA((m_answersDir + "\\" + sheafexchange::DeliveryStopFileName(command)).c_str());
  return report.Delivered(answer);
}

// The empty stop file the front looks for.
bool CommandLoop::AskFrontToStop() {
  if (!m_following) return false;
  const std::string path = m_answersDir + "\\" + sheafexchange::DeliveryStopFileName(m_following_command);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  m_stopAsked = true;
  m_stopAskedAt = GetTickCount();
  return true;
}

}  // namespace sheafwindow
