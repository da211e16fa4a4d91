#include "sheafhost/window/bookmark_pane.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sheafhost/window/text.h"
#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

namespace {
constexpr UINT_PTR kSubclassId = 1;
constexpr int kColumnPadding = 8;  // between a title and the column, and at the edge

bool Held(int key) { return GetKeyState(key) < 0; }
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
  m_documentOrder.clear();
  m_anchor = -1;
  // Depth first without recursion; siblings are pushed last first, so each
  // is appended under its parent in the tree's order.
  struct Pending {
    int bookmark;
    HTREEITEM parent;
  };
  std::vector<Pending> stack;
  const std::vector<int> top = face.TopLevel();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, TVI_ROOT});
  std::vector<HTREEITEM> made, opened;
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
    m_documentOrder.push_back(p.bookmark);
    made.push_back(item);
    const std::vector<int> children = face.ChildrenOf(p.bookmark);
    if (!children.empty() && face.IsOpen(p.bookmark)) opened.push_back(item);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, item});
  }
  // Each branch open or closed as the document keeps it (a closed one hides
  // its children, however they are kept).
  for (HTREEITEM item : opened) TreeView_Expand(m_tree, item, TVE_EXPAND);
  m_selected.Reset(int(m_items.size()));
  for (int b : face.Selection()) m_selected.Add(b);
  for (int b : m_selected.TakeChanged()) TreeView_EnsureVisible(m_tree, ItemOf(b));
  if (!m_selected.Empty()) {
    m_anchor = m_selected.Last();
    MoveCaret(m_anchor);
  } else if (!made.empty()) {
    TreeView_EnsureVisible(m_tree, made.front());
  }
  InvalidateRect(m_tree, nullptr, TRUE);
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

// The visible bookmarks between `from` and `to`, added top down.
void BookmarkPane::SelectRun(int from, int to) {
  for (const auto& [start, end] : {std::make_pair(from, to), std::make_pair(to, from)}) {
    std::vector<int> run;
    for (HTREEITEM i = ItemOf(start); i != nullptr; i = TreeView_GetNextVisible(m_tree, i)) {
      run.push_back(BookmarkOf(i));
      if (run.back() == end) {
        for (int b : run) m_selected.Add(b);
        return;
      }
    }
  }
  m_selected.Add(to);
}

void BookmarkPane::Click(int bookmark, bool control, bool shift) {
  if (shift) {
    if (!control) m_selected.Clear();
    SelectRun(m_anchor >= 0 ? m_anchor : bookmark, bookmark);
  } else if (control) {
    m_selected.Toggle(bookmark);
    m_anchor = bookmark;
  } else {
    m_selected.Clear();
    m_selected.Add(bookmark);
    m_anchor = bookmark;
  }
  MoveCaret(bookmark);
  Changed();
}

void BookmarkPane::SelectAll() {
  m_selected.Clear();
  for (int b : m_documentOrder) m_selected.Add(b);
  Changed();
}

// Ctrl with an arrow, Home or End: the focus moves, the selection stays.
void BookmarkPane::MoveFocus(WPARAM key) {
  HTREEITEM at = TreeView_GetSelection(m_tree);
  HTREEITEM to = nullptr;
  if (key == VK_DOWN) to = at ? TreeView_GetNextVisible(m_tree, at) : TreeView_GetFirstVisible(m_tree);
  else if (key == VK_UP) to = at ? TreeView_GetPrevVisible(m_tree, at) : nullptr;
  else if (key == VK_HOME) to = TreeView_GetRoot(m_tree);
  else if (key == VK_END) to = TreeView_GetLastVisible(m_tree);
  if (to == nullptr) return;
  MoveCaret(BookmarkOf(to));
  TreeView_EnsureVisible(m_tree, to);
  InvalidateRect(m_tree, nullptr, TRUE);  // the focus rectangle moved
}

void BookmarkPane::MoveCaret(int bookmark) {
  m_movingCaret = true;
  TreeView_SelectItem(m_tree, ItemOf(bookmark));
  m_movingCaret = false;
}

void BookmarkPane::Changed() {
  for (int b : m_selected.TakeChanged()) Redraw(b);
  if (m_onSelection) m_onSelection(m_selected.InOrder());
}

// Only the item's row is drawn again, and only when it is in view. The
// selection is drawn by us (NM_CUSTOMDRAW), never given to the tree as item
// states: the tree lays itself out again at each state it is given, which
// makes a selection of all of a big outline take seconds.
void BookmarkPane::Redraw(int bookmark) {
  HTREEITEM item = ItemOf(bookmark);
  RECT row;
  if (item != nullptr && TreeView_GetItemRect(m_tree, item, &row, FALSE)) InvalidateRect(m_tree, &row, TRUE);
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
          const bool shift = Held(VK_SHIFT);
          m_selected.Clear();
          if (shift) {
            SelectRun(m_anchor >= 0 ? m_anchor : b, b);
          } else {
            m_selected.Add(b);
            m_anchor = b;
          }
          Changed();
          return 0;
        }
      }
      return 0;  // the tree moved its caret on its own (a branch closed): the selection stays
    }
    case NM_CUSTOMDRAW: {
      // The tree's own drawing knows one selected item; ours are many.
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const bool selected = m_selected.Contains(int(draw->nmcd.lItemlParam));
        draw->nmcd.uItemState &= ~CDIS_SELECTED;
        draw->clrText = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        draw->clrTextBk = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        return m_columnText ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
      }
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) DrawColumn(*draw);
      return CDRF_DODEFAULT;
    }
  }
  return 0;
}

void BookmarkPane::ShowAloneColumn(std::function<std::wstring(int bookmark)> text) {
  m_columnText = std::move(text);
  InvalidateRect(m_tree, nullptr, TRUE);
}

// The font the tree draws its titles in.
HFONT BookmarkPane::TreeFont() const {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_tree, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int BookmarkPane::ColumnWidth(HDC dc, const std::wstring& text) const {
  if (text.empty()) return 0;
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  RECT client;
  GetClientRect(m_tree, &client);
  return std::min<int>(size.cx + 2 * kColumnPadding, client.right / 2);  // the title keeps half the pane
}

// The row's column: its end cleared and the text drawn there, right aligned.
void BookmarkPane::DrawColumn(const NMTVCUSTOMDRAW& draw) {
  const int b = int(draw.nmcd.lItemlParam);
  const std::wstring text = m_columnText(b);
  HDC dc = draw.nmcd.hdc;
  ScopedSelection font(dc, TreeFont());
  const int width = ColumnWidth(dc, text);
  if (width == 0) return;
  RECT row;
  if (!TreeView_GetItemRect(m_tree, ItemOf(b), &row, FALSE)) return;
  RECT client;
  GetClientRect(m_tree, &client);
  RECT column = {client.right - width, row.top, client.right, row.bottom};
  FillRect(dc, &column, GetSysColorBrush(COLOR_WINDOW));
  column.right -= kColumnPadding / 2;
  const COLORREF was = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), int(text.size()), &column,
            DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetBkMode(dc, mode);
  SetTextColor(dc, was);
}

std::wstring BookmarkPane::ClippedTitle(int bookmark) const {
  HTREEITEM item = ItemOf(bookmark);
  RECT text, client;
  if (item == nullptr || !TreeView_GetItemRect(m_tree, item, &text, TRUE)) return L"";
  GetClientRect(m_tree, &client);
  wchar_t title[1024] = {};
  TVITEMW data = {};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = title;
  data.cchTextMax = int(std::size(title));
  if (!SendMessageW(m_tree, TVM_GETITEMW, 0, LPARAM(&data))) return L"";
  int edge = client.right;
  if (m_columnText) {
    ScopedWindowDc dc(m_tree);
    ScopedSelection font(dc.Dc(), TreeFont());
    edge -= ColumnWidth(dc.Dc(), m_columnText(bookmark));
  }
  return text.left < client.left || text.right > edge ? std::wstring(title) : std::wstring();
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
      const bool control = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
      if (m == WM_LBUTTONDOWN) Click(b, control, shift);
      // A plain click goes to the bookmark, as viewers do; with Ctrl or Shift it only selects.
      if (m == WM_LBUTTONDBLCLK || (!control && !shift)) {
        if (m_onActivate) m_onActivate(b);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        *handled = true;
        const int b = BookmarkOf(TreeView_GetSelection(m_tree));
        if (b >= 0 && m_onActivate) m_onActivate(b);
        return 0;
      }
      if (wp == VK_SPACE && Held(VK_CONTROL)) {
        *handled = true;
        const int b = BookmarkOf(TreeView_GetSelection(m_tree));
        if (b >= 0) Click(b, true, false);
        return 0;
      }
      if ((wp == VK_TAB || wp == VK_F6) && m_onSwitchPane) {
        *handled = true;
        m_onSwitchPane();
        return 0;
      }
      if (wp == 'G' && Held(VK_CONTROL) && m_onGoToPage) {
        *handled = true;
        m_onGoToPage();
        return 0;
      }
      if (wp == 'A' && Held(VK_CONTROL)) {
        *handled = true;
        SelectAll();
        return 0;
      }
      if ((wp == VK_UP || wp == VK_DOWN || wp == VK_HOME || wp == VK_END) && Held(VK_CONTROL) && !Held(VK_SHIFT)) {
        *handled = true;
        MoveFocus(wp);
        return 0;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4: the tree view keeps it from the window, which the system menu says it closes.
      if (wp == VK_F4) {
        *handled = true;
        PostMessageW(GetAncestor(m_tree, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      return 0;
    case WM_CHAR:
      // Ctrl+A, Ctrl+G and Ctrl+Space are commands here, not letters to search the tree for.
      if ((wp == 1 || wp == 7 || wp == ' ') && Held(VK_CONTROL)) {
        *handled = true;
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
