#include "sheafhost/window/selection_preview.h"

#include "exchange/selection_summary.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/win_handles.h"

namespace sheafwindow {
namespace {

constexpr UINT_PTR kTreeSubclassId = 0x5EAF;

}  // namespace

SelectionPreview::SelectionPreview(PreviewHooks hooks, std::vector<std::string> labels,
                                   std::function<void(const std::string&)> say, std::function<bool()> busy)
    : m_hooks(std::move(hooks)), m_labels(std::move(labels)), m_say(std::move(say)), m_busy(std::move(busy)) {}

SelectionPreview::~SelectionPreview() {
  if (m_tree != nullptr && IsWindow(m_tree)) RemoveWindowSubclass(m_tree, TreeProc, kTreeSubclassId);
  if (m_tip != nullptr && IsWindow(m_tip)) DestroyWindow(m_tip);
}

void SelectionPreview::Attach(HWND window, HWND tree) {
  m_window = window;
  m_tree = tree;
  if (!m_hooks.alone || tree == nullptr) return;
  m_tip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (m_tip == nullptr) return;
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = reinterpret_cast<UINT_PTR>(tree);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 600);  // a long title wraps, and the range goes on a line of its own
  SetWindowSubclass(tree, TreeProc, kTreeSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void SelectionPreview::NewDocument(std::vector<std::string> labels) {
  m_labels = std::move(labels);
  m_alone.clear();
  m_tipBookmark = -1;
  if (m_tip != nullptr) SendMessageW(m_tip, TTM_POP, 0, 0);
  if (m_window != nullptr) KillTimer(m_window, kTimer);
  m_say("");
}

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

int SelectionPreview::BookmarkUnderPointer() const {
  TVHITTESTINFO hit = {};
  GetCursorPos(&hit.pt);
  ScreenToClient(m_tree, &hit.pt);
  HTREEITEM item = TreeView_HitTest(m_tree, &hit);
  if (item == nullptr || (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) == 0) return -1;
  TVITEMW tv = {};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return -1;
  return int(tv.lParam);
}

std::string SelectionPreview::AloneText(int bookmark) {
  if (size_t(bookmark) >= m_alone.size()) m_alone.resize(size_t(bookmark) + 1);
  if (!m_alone[size_t(bookmark)]) m_alone[size_t(bookmark)] = m_hooks.alone(bookmark);
  return sheafexchange::AloneSummary(*m_alone[size_t(bookmark)], m_labels);
}

std::wstring SelectionPreview::AloneColumnText(int bookmark) {
  if (!m_hooks.alone || bookmark < 0) return L"";
  const bool known = size_t(bookmark) < m_alone.size() && m_alone[size_t(bookmark)];
  if (!known && m_busy && m_busy()) return L"";  // the module is in a command of its own
  return Wide(AloneText(bookmark));
}

bool SelectionPreview::OnNotify(NMHDR* header, LRESULT* result) {
  if (m_tip == nullptr || header->hwndFrom != m_tip) return false;
  if (header->code == NM_CUSTOMDRAW) {
    *result = DrawTip(*reinterpret_cast<const NMTTCUSTOMDRAW*>(header));
    return true;
  }
  if (header->code != TTN_GETDISPINFOW) return false;
  *result = 0;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  m_tipBookmark = BookmarkUnderPointer();
  // No text, no tip: off the rows, or while a command runs (the module is busy).
  m_tipText.clear();
  if (m_tipBookmark >= 0 && !(m_busy && m_busy())) {
    const std::wstring title = m_clippedTitle ? m_clippedTitle(m_tipBookmark) : std::wstring();
    m_tipText = (title.empty() ? L"" : title + L"\n") + Wide(AloneText(m_tipBookmark));
  }
  info->lpszText = const_cast<wchar_t*>(m_tipText.c_str());
  return true;
}

// A tip with characters beyond U+FFFF (most emoji), which Wine's tooltip
// draws as two missing glyphs each: its text drawn again, line by line,
// where the tooltip draws it (its margins, and two pixels more).
LRESULT SelectionPreview::DrawTip(const NMTTCUSTOMDRAW& draw) {
  if (!HasAstral(m_tipText)) return CDRF_DODEFAULT;
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
  if (draw.nmcd.dwDrawStage != CDDS_POSTPAINT) return CDRF_DODEFAULT;
  constexpr int kTextMargin = 2;
  HDC dc = draw.nmcd.hdc;
  RECT client, margin = {};
  GetClientRect(m_tip, &client);
  SendMessageW(m_tip, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  HFONT tipFont = reinterpret_cast<HFONT>(SendMessageW(m_tip, WM_GETFONT, 0, 0));
  ScopedSelection font(dc, tipFont != nullptr ? tipFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  const COLORREF fill = SetDCBrushColor(dc, COLORREF(SendMessageW(m_tip, TTM_GETTIPBKCOLOR, 0, 0)));
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, fill);
  const COLORREF was = SetTextColor(dc, COLORREF(SendMessageW(m_tip, TTM_GETTIPTEXTCOLOR, 0, 0)));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int left = client.left + kTextMargin + margin.left, right = client.right - kTextMargin - margin.right;
  int top = client.top + kTextMargin + margin.top;
  for (const std::wstring& line : m_astral.Lines(dc, m_tipText, right - left)) {
    m_astral.Draw(dc, left, top, right, line);
    top += metrics.tmHeight + metrics.tmExternalLeading;
  }
  SetTextColor(dc, was);
  return CDRF_DODEFAULT;
}

// The pointer moved to another row: the tip goes, to come back with that row's text.
LRESULT CALLBACK SelectionPreview::TreeProc(HWND tree, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<SelectionPreview*>(ref);
  if (m == WM_MOUSEMOVE && self->m_tip != nullptr && self->BookmarkUnderPointer() != self->m_tipBookmark) {
    self->m_tipBookmark = -2;  // asked again when it shows
    SendMessageW(self->m_tip, TTM_POP, 0, 0);
  }
  if (m == WM_NCDESTROY) RemoveWindowSubclass(tree, TreeProc, kTreeSubclassId);
  if (m == WM_VSCROLL || m == WM_MOUSEWHEEL || m == WM_KEYDOWN) {
    const LRESULT result = DefSubclassProc(tree, m, wp, lp);
    self->RowsMayHaveMoved();
    return result;
  }
  return DefSubclassProc(tree, m, wp, lp);
}

// The rows moved under a pointer that stayed: a tip showing follows, with
// the text of the row now under the pointer (or goes, off the rows).
void SelectionPreview::RowsMayHaveMoved() {
  if (m_tip == nullptr || !IsWindowVisible(m_tip) || BookmarkUnderPointer() == m_tipBookmark) return;
  m_tipBookmark = -2;  // asked again when it shows
  SendMessageW(m_tip, TTM_POP, 0, 0);
  if (BookmarkUnderPointer() < 0) return;
  // Shown again as after the pointer moved there.
  MSG moved = {};
  moved.hwnd = m_tree;
  moved.message = WM_MOUSEMOVE;
  GetCursorPos(&moved.pt);
  POINT client = moved.pt;
  ScreenToClient(m_tree, &client);
  moved.lParam = MAKELPARAM(client.x, client.y);
  moved.time = GetMessageTime();
  SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&moved));
}

}  // namespace sheafwindow
