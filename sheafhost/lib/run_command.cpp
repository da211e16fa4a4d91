#include "sheafhost/lib/run_command.h"

#include <cstring>
#include <stdexcept>

#include "plugin/abi/menu_names.h"
#include "sheafhost/lib/dialog_answer.h"

namespace sheafhost {

namespace {

// Answers each dialog window of this thread when it is first activated.
class ActivationAnswerer {
 public:
  ActivationAnswerer(const CommandOptions& options, CommandOutcome& outcome) : m_options(options), m_outcome(outcome) {
    if (gCurrent != nullptr) throw std::logic_error("one print command at a time");
    gCurrent = this;
    m_hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~ActivationAnswerer() {
    if (m_hook) UnhookWindowsHookEx(m_hook);
    gCurrent = nullptr;
  }
  ActivationAnswerer(const ActivationAnswerer&) = delete;
  ActivationAnswerer& operator=(const ActivationAnswerer&) = delete;

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    ActivationAnswerer* self = gCurrent;
    if (code == HCBT_ACTIVATE && self != nullptr) self->Activated(reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  void Activated(HWND window) {
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || window == m_last) return;
    m_last = window;
    const bool first = m_outcome.dialogsShown++ == 0;
    if (first) m_outcome.dialog = {true, DialogMessage(window), 0};
    if (m_options.onShown) m_options.onShown(window);
    // Sent, here in the dialog's own thread while it is being activated: the
    // click is over before any other window (another run's, on the same
    // desktop) can take the activation, the focus or the capture from it, as
    // a posted click's could, leaving the dialog unanswered.
    SendMessageA(GetDlgItem(window, m_options.answer), BM_CLICK, 0, 0);
    if (first) m_outcome.dialog.answer = m_options.answer;
  }

  static ActivationAnswerer* gCurrent;
  const CommandOptions& m_options;
  CommandOutcome& m_outcome;
  HHOOK m_hook = nullptr;
  HWND m_last = nullptr;
};
ActivationAnswerer* ActivationAnswerer::gCurrent = nullptr;

}  // namespace

CommandOutcome RunPrintCommand(Host& host, const CommandOptions& options) {
  CommandOutcome outcome;
  const size_t before = host.Viewer().Jobs().size();
  {
    ActivationAnswerer answerer(options, outcome);
    outcome.ran = options.onlyWhenEnabled ? host.Choose(kPrintItemName) : host.Execute(kPrintItemName);
  }
  const std::vector<PrintJob>& jobs = host.Viewer().Jobs();
  outcome.jobs.assign(jobs.begin() + long(before), jobs.end());
  return outcome;
}

}  // namespace sheafhost
