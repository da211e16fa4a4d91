#include "sheafhost/window/selection_preview.h"

#include <cstring>
#include <cwchar>

#include "exchange/selection_summary.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

SelectionPreview::SelectionPreview(PreviewHooks hooks, std::vector<std::string> labels,
                                   std::function<void(const std::string&)> say, std::function<bool()> busy)
    : m_hooks(std::move(hooks)), m_labels(std::move(labels)), m_say(std::move(say)), m_busy(std::move(busy)) {}

void SelectionPreview::Changed() {
  if (!m_hooks.preview || m_window == nullptr) return;
  SetTimer(m_window, kTimer, kSettleMs, nullptr);  // again: the wait starts anew at each change
}

void SelectionPreview::Settled(size_t selected) {
  if (m_busy && m_busy()) return;  // the timer keeps running: tried again after the command
  KillTimer(m_window, kTimer);
  if (selected == 0) return m_say("");  // nothing selected: nothing run
  const std::optional<sheafhost::Preview> p = m_hooks.preview();
  if (!p) return m_say("");
  std::vector<sheafexchange::PrintedJob> jobs;
  jobs.reserve(p->jobs.size());
  for (const sheafhost::PrintJob& j : p->jobs) {
    sheafexchange::PrintedJob job;
    job.first = j.first;
    job.last = j.last;
    jobs.push_back(job);
  }
  m_say(sheafexchange::SelectionSummary(selected, jobs, m_labels));
}

bool SelectionPreview::InfoTip(NMHDR* header) {
  if (!m_hooks.alone || (m_busy && m_busy())) return false;
  const bool wide = header->code == TVN_GETINFOTIPW;
  const LPARAM param = wide ? reinterpret_cast<NMTVGETINFOTIPW*>(header)->lParam
                            : reinterpret_cast<NMTVGETINFOTIPA*>(header)->lParam;
  const int bookmark = int(param);
  if (bookmark < 0) return false;
  if (size_t(bookmark) >= m_alone.size()) m_alone.resize(size_t(bookmark) + 1);
  if (!m_alone[size_t(bookmark)]) m_alone[size_t(bookmark)] = m_hooks.alone(bookmark);
  const std::string tip = sheafexchange::AloneSummary(*m_alone[size_t(bookmark)], m_labels);
  if (wide) {
    auto* info = reinterpret_cast<NMTVGETINFOTIPW*>(header);
    if (info->pszText == nullptr || info->cchTextMax <= 0) return false;
    std::wcsncpy(info->pszText, Wide(tip).c_str(), size_t(info->cchTextMax) - 1);
    info->pszText[info->cchTextMax - 1] = L'\0';
  } else {
    auto* info = reinterpret_cast<NMTVGETINFOTIPA*>(header);
    if (info->pszText == nullptr || info->cchTextMax <= 0) return false;
    std::strncpy(info->pszText, tip.c_str(), size_t(info->cchTextMax) - 1);  // ASCII: page numbers and labels
    info->pszText[info->cchTextMax - 1] = '\0';
  }
  return true;
}

}  // namespace sheafwindow
