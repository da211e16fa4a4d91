#include "sheafhost/window/bookmark_pane.h"

#include <algorithm>
#include <utility>

#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {
constexpr int kOpenLevels = 2;  // levels shown open when the document opens
constexpr UINT_PTR kSubclassId = 1;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

HWND BookmarkPane::Create(HWND parent, int id, SelectionChanged onSelection, Activated onActivate) {
  m_onSelection = std::move(onSelection);
  m_onActivate = std::move(onActivate);
  m_tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"Bookmarks",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                               TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP,
                           0, 0, 100, 100, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr),
                           nullptr);
  if (m_tree != nullptr) SetWindowSubclass(m_tree, TreeProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return m_tree;
}

void BookmarkPane::Fill(const ViewerFace& face) {
  TreeView_DeleteAllItems(m_tree);
  m_items.clear();
  m_selection.clear();
  m_anchor = -1;
  // Depth first without recursion; siblings are pushed last first, so each
  // is appended under its parent in the tree's order.
  struct Pending {
    int bookmark;
    HTREEITEM parent;
    int depth;
  };
  std::vector<Pending> stack;
  const std::vector<int> top = face.TopLevel();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, TVI_ROOT, 0});
  std::vector<std::pair<HTREEITEM, int>> made;
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    const std::wstring title = Wide(face.TitleOf(p.bookmark));
    TVINSERTSTRUCTW insert = {};
    insert.hParent = p.parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(title.c_str());
    insert.item.lParam = p.bookmark;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
    if (size_t(p.bookmark) >= m_items.size()) m_items.resize(p.bookmark + 1, nullptr);
    m_items[p.bookmark] = item;
    made.push_back({item, p.depth});
    const std::vector<int> children = face.ChildrenOf(p.bookmark);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, item, p.depth + 1});
  }
  for (const auto& [item, depth] : made)
    if (depth < kOpenLevels) TreeView_Expand(m_tree, item, TVE_EXPAND);
  m_selection = face.Selection();
  for (int b : m_selection) TreeView_EnsureVisible(m_tree, ItemOf(b));
  if (!m_selection.empty()) {
    m_anchor = m_selection.back();
    MoveCaret(m_anchor);
  } else if (!made.empty()) {
    TreeView_EnsureVisible(m_tree, made.front().first);
  }
  ShowStates();
}

HTREEITEM BookmarkPane::ItemOf(int bookmark) const {
  return bookmark >= 0 && size_t(bookmark) < m_items.size() ? m_items[bookmark] : nullptr;
}

int BookmarkPane::BookmarkOf(HTREEITEM item) const {
  if (item == nullptr) return -1;
  TVITEMW data = {};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!SendMessageW(m_tree, TVM_GETITEMW, 0, LPARAM(&data))) return -1;
  return int(data.lParam);
}

std::vector<int> BookmarkPane::VisibleRun(int from, int to) const {
  // Walk down from the anchor; if the clicked item is not below it, from it.
  for (const auto& [start, end] : {std::make_pair(from, to), std::make_pair(to, from)}) {
    std::vector<int> run;
    for (HTREEITEM i = ItemOf(start); i != nullptr; i = TreeView_GetNextVisible(m_tree, i)) {
      run.push_back(BookmarkOf(i));
      if (run.back() == end) return run;
    }
  }
  return {to};
}

void BookmarkPane::Click(int bookmark, bool control, bool shift) {
  std::vector<int> next = m_selection;
  if (shift) {
    const std::vector<int> run = VisibleRun(m_anchor >= 0 ? m_anchor : bookmark, bookmark);
    if (!control) next.clear();
    for (int b : run)
      if (!Contains(next, b)) next.push_back(b);
  } else if (control) {
    auto it = std::find(next.begin(), next.end(), bookmark);
    if (it != next.end()) next.erase(it);
    else next.push_back(bookmark);
    m_anchor = bookmark;
  } else {
    next = {bookmark};
    m_anchor = bookmark;
  }
  MoveCaret(bookmark);
  SetSelection(std::move(next));
}

void BookmarkPane::MoveCaret(int bookmark) {
  m_movingCaret = true;
  TreeView_SelectItem(m_tree, ItemOf(bookmark));
  m_movingCaret = false;
}

void BookmarkPane::SetSelection(std::vector<int> inOrder) {
  m_selection = std::move(inOrder);
  ShowStates();
  if (m_onSelection) m_onSelection(m_selection);
}

void BookmarkPane::ShowStates() {
  for (size_t b = 0; b < m_items.size(); ++b) {
    if (m_items[b] == nullptr) continue;
    TVITEMW data = {};
    data.mask = TVIF_STATE | TVIF_HANDLE;
    data.hItem = m_items[b];
    data.stateMask = TVIS_SELECTED;
    data.state = Contains(m_selection, int(b)) ? TVIS_SELECTED : 0;
    SendMessageW(m_tree, TVM_SETITEMW, 0, LPARAM(&data));
  }
  InvalidateRect(m_tree, nullptr, TRUE);
}

LRESULT BookmarkPane::OnNotify(NMHDR* header) {
  switch (header->code) {
    case TVN_SELCHANGINGW:
    case TVN_SELCHANGINGA:
      return FALSE;
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA: {
      if (m_movingCaret) return 0;
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      if (change->action == TVC_BYKEYBOARD) {
        const int b = BookmarkOf(change->itemNew.hItem);
        if (b >= 0) {
          const bool shift = GetKeyState(VK_SHIFT) < 0;
          std::vector<int> next = shift ? VisibleRun(m_anchor >= 0 ? m_anchor : b, b) : std::vector<int>{b};
          if (!shift) m_anchor = b;
          SetSelection(std::move(next));
          return 0;
        }
      }
      ShowStates();  // the tree moved its caret on its own (a branch closed): keep ours
      return 0;
    }
    case NM_CUSTOMDRAW: {
      // The tree's own drawing knows one selected item; ours are many.
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const bool selected = Contains(m_selection, int(draw->nmcd.lItemlParam));
        draw->nmcd.uItemState &= ~CDIS_SELECTED;
        draw->clrText = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        draw->clrTextBk = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        return CDRF_DODEFAULT;
      }
      return CDRF_DODEFAULT;
    }
  }
  return 0;
}

LRESULT BookmarkPane::OnTreeMessage(UINT m, WPARAM wp, LPARAM lp, bool* handled) {
  *handled = false;
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TVHITTESTINFO hit = {};
      hit.pt = {short(LOWORD(lp)), short(HIWORD(lp))};
      HTREEITEM item = TreeView_HitTest(m_tree, &hit);
      if (item == nullptr || !(hit.flags & TVHT_ONITEM)) return 0;  // buttons, lines, space: the tree's
      *handled = true;
      SetFocus(m_tree);
      const int b = BookmarkOf(item);
      if (m == WM_LBUTTONDOWN) Click(b, (wp & MK_CONTROL) != 0, (wp & MK_SHIFT) != 0);
      else if (m_onActivate) m_onActivate(b);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        *handled = true;
        const int b = BookmarkOf(TreeView_GetSelection(m_tree));
        if (b >= 0 && m_onActivate) m_onActivate(b);
        return 0;
      }
      if (wp == VK_SPACE && GetKeyState(VK_CONTROL) < 0) {
        *handled = true;
        const int b = BookmarkOf(TreeView_GetSelection(m_tree));
        if (b >= 0) Click(b, true, false);
        return 0;
      }
      return 0;
  }
  return 0;
}

LRESULT CALLBACK BookmarkPane::TreeProc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  bool handled = false;
  const LRESULT result = reinterpret_cast<BookmarkPane*>(self)->OnTreeMessage(m, wp, lp, &handled);
  if (handled) return result;
  if (m == WM_NCDESTROY) RemoveWindowSubclass(w, TreeProc, kSubclassId);
  return DefSubclassProc(w, m, wp, lp);
}

}  // namespace sheafwindow
