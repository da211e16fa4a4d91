#include "sheafhost/window/bookmark_pane.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sheafhost/window/text.h"
#include "sheafhost/window/timer_ids.h"
#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

namespace {
constexpr UINT_PTR kSubclassId = 1;
constexpr int kColumnPadding = 8;  // between a title and the column, and at the edge
constexpr size_t kRowsRedrawnOneByOne = 64;
// The rows a window shows fill at once (more than a maximised pane holds);
// the rest fills on from the message loop, a few hundred at a time.
constexpr size_t kRowsFilledAtOnce = 150, kRowsFilledEachTime = 400;

bool Held(int key) { return GetKeyState(key) < 0; }

// Where the tree draws a row's text in the font selected into `dc`: centred
// in the row's height.
int TextTopInRow(HDC dc, const RECT& row) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  return row.top + ((row.bottom - row.top) - metrics.tmHeight) / 2;
}

// Whether the first letter of a text (its first strongly directed
// character) is of a right-to-left script: Hebrew, Arabic and the scripts
// between, and their presentation forms. Digits, spaces and punctuation
// have no direction of their own.
bool StartsRightToLeft(const std::wstring& text) {
  for (wchar_t c : text) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
    const bool neutral = c < 0x80 ? !((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'))
                                  : (c < 0x00C0 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                                     (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFE00 && c <= 0xFE6F) || c >= 0xFF00);
    if (!neutral) return false;
  }
  return false;
}

// A window not drawn for the scope, and drawn anew after it (WM_SETREDRAW).
class NotDrawn {
 public:
  explicit NotDrawn(HWND window) : m_window(window) { SendMessageW(window, WM_SETREDRAW, FALSE, 0); }
  ~NotDrawn() {
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
  }
  NotDrawn(const NotDrawn&) = delete;
  NotDrawn& operator=(const NotDrawn&) = delete;

 private:
  HWND m_window;
};
}  // namespace

HWND BookmarkPane::Create(HWND parent, int id, SelectionChanged onSelection, Activated onActivate) {
  m_onSelection = std::move(onSelection);
  m_onActivate = std::move(onActivate);
  m_tree =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"Bookmarks",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                          TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | TVS_NOHSCROLL,
                      0, 0, 100, 100, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  if (m_tree != nullptr) SetWindowSubclass(m_tree, TreeProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return m_tree;
}

void BookmarkPane::Fill(const ViewerFace& face) {
  KillTimer(m_tree, kFillTimer);
  {
    // Wine's tree lays itself out again at each item taken away while it draws.
    NotDrawn quiet(m_tree);
    TreeView_DeleteAllItems(m_tree);
  }
  m_face = &face;
  m_anchor = -1;
  LayOut(face);
  m_items.assign(m_places.size(), nullptr);
  m_filled = 0;
  m_selected.Reset(int(m_places.size()));
  for (int b : face.Selection()) m_selected.Add(b);
  m_selected.TakeChanged();
  // The first rows at once, so that the window shows with them; the rest
  // from the message loop, between paints and keys (Wine's tree takes
  // longer for each item than the one before while it is drawn).
  FillSome(kRowsFilledAtOnce);
  // The keys start from the first row, as when the tree gets the focus
  // filled (a document shown while it has the focus already).
  if (m_selected.Empty() && !m_documentOrder.empty() && TreeView_GetSelection(m_tree) == nullptr)
    MoveCaret(m_documentOrder.front());
  if (m_filled < m_insertOrder.size()) SetTimer(m_tree, kFillTimer, 1, nullptr);
}

// The document's order and each bookmark's place in it, worked out before
// any item is given to the tree: each branch open or closed as the document
// keeps it (a closed one hides its children, however they are kept), and
// open above each selected bookmark, so that the selection shows. Given at
// insertion, as opening a branch afterwards lays out all below it again.
void BookmarkPane::LayOut(const ViewerFace& face) {
  m_documentOrder.clear();
  m_places.clear();
  const auto place = [&](int b) -> Place& {
    if (size_t(b) >= m_places.size()) m_places.resize(size_t(b) + 1);
    return m_places[size_t(b)];
  };
  std::vector<int> lastChild;
  // Depth first without recursion; siblings are pushed last first.
  std::vector<int> stack;
  const std::vector<int> top = face.TopLevel();
  for (auto it = top.rbegin(); it != top.rend(); ++it) place(*it).parent = -1, stack.push_back(*it);
  while (!stack.empty()) {
    const int b = stack.back();
    stack.pop_back();
    if (b < 0 || (size_t(b) < m_places.size() && m_places[size_t(b)].position >= 0)) continue;  // once each
    const std::vector<int> children = face.ChildrenOf(b);
    Place& p = place(b);
    p.position = int(m_documentOrder.size());
    p.open = !children.empty() && face.IsOpen(b);
    const std::wstring title = Wide(face.TitleOf(b));
    p.rightToLeft = StartsRightToLeft(title);
    p.astral = HasAstral(title);
    m_documentOrder.push_back(b);
    if (size_t(b) >= lastChild.size()) lastChild.resize(size_t(b) + 1, -1);
    lastChild[size_t(b)] = children.empty() ? -1 : children.back();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      place(*it).parent = b;
      stack.push_back(*it);
    }
  }
  // Where each subtree ends in document order: after its last child's, so
  // found from the end backwards.
  for (auto it = m_documentOrder.rbegin(); it != m_documentOrder.rend(); ++it) {
    Place& p = m_places[size_t(*it)];
    const int last = size_t(*it) < lastChild.size() ? lastChild[size_t(*it)] : -1;
    p.end = last >= 0 && Known(last) ? m_places[size_t(last)].end : p.position + 1;
  }
  for (int b : face.Selection())
    for (int a = Known(b) ? m_places[size_t(b)].parent : -1; a >= 0; a = m_places[size_t(a)].parent)
      m_places[size_t(a)].open = true;
  // The rows in view first: every bookmark whose branches above are all
  // open, in document order, then those closed branches hide. A parent
  // still comes before its children, and siblings keep their order (all of
  // one parent's children are shown, or none).
  m_insertOrder.clear();
  m_insertOrder.reserve(m_documentOrder.size());
  std::vector<char> shown(m_places.size(), 0);
  for (int b : m_documentOrder) {
    const int parent = m_places[size_t(b)].parent;
    shown[size_t(b)] = parent < 0 || (shown[size_t(parent)] && m_places[size_t(parent)].open);
    if (shown[size_t(b)]) m_insertOrder.push_back(b);
  }
  for (int b : m_documentOrder)
    if (!shown[size_t(b)]) m_insertOrder.push_back(b);
}

// Gives the tree the next `count` bookmarks, those shown first; once all
// are there, the caret goes to the selection's last.
void BookmarkPane::FillSome(size_t count) {
  const size_t until = std::min(m_insertOrder.size(), m_filled + count);
  if (m_filled < until) {
    NotDrawn quiet(m_tree);
    InsertUpTo(until);
  }
  if (m_filled < m_insertOrder.size()) return;
  KillTimer(m_tree, kFillTimer);
  if (!m_selected.Empty()) {
    m_anchor = m_selected.Last();
    MoveCaret(m_anchor);
    TreeView_EnsureVisible(m_tree, ItemOf(m_anchor));
  } else if (!m_documentOrder.empty()) {
    TreeView_EnsureVisible(m_tree, ItemOf(m_documentOrder.front()));
  }
}

void BookmarkPane::InsertUpTo(size_t until) {
  for (; m_filled < until; ++m_filled) {
    const int b = m_insertOrder[m_filled];
    const Place& p = m_places[size_t(b)];
    const std::wstring title = Wide(m_face->TitleOf(b));
    TVINSERTSTRUCTW insert = {};
    insert.hParent = p.parent >= 0 ? m_items[size_t(p.parent)] : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(title.c_str());
    insert.item.lParam = b;
    insert.item.state = p.open ? TVIS_EXPANDED : 0;
    insert.item.stateMask = TVIS_EXPANDED;
    m_items[size_t(b)] = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
  }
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

// The visible bookmarks between `from` and `to`, added top down: those in
// document order between the two, less what closed branches hide.
void BookmarkPane::SelectRun(int from, int to) {
  if (!Known(from) || !Known(to)) return m_selected.Add(to);
  int first = m_places[size_t(from)].position, last = m_places[size_t(to)].position;
  if (first > last) std::swap(first, last);
  for (int at = first; at <= last;) {
    const int b = m_documentOrder[size_t(at)];
    m_selected.Add(b);
    const Place& place = m_places[size_t(b)];
    at = place.open ? at + 1 : place.end;
  }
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
  const std::vector<int> changed = m_selected.TakeChanged();
  // Many rows: the pane at once (an item's rectangle costs Wine's tree a
  // search of all its items).
  if (changed.size() > kRowsRedrawnOneByOne) {
    InvalidateRect(m_tree, nullptr, TRUE);
  } else {
    for (int b : changed) Redraw(b);
  }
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
    case TVN_SELCHANGINGA: return FALSE;
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA: {
      if (m_movingCaret) return 0;
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      if (change->action == TVC_BYKEYBOARD) {
        const int b = int(change->itemNew.lParam);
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
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA: {
      // A branch opened or closed: what a Shift run takes follows.
      const auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
      const int b = int(change->itemNew.lParam);
      if (Known(b)) m_places[size_t(b)].open = (change->itemNew.state & TVIS_EXPANDED) != 0;
      return 0;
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
        const int b = int(draw->nmcd.lItemlParam);
        const bool redrawn = Known(b) && (m_places[size_t(b)].rightToLeft || m_places[size_t(b)].astral);
        return m_columnText || redrawn ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
      }
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
        const int b = int(draw->nmcd.lItemlParam);
        if (Known(b) && m_places[size_t(b)].rightToLeft) DrawRightToLeftTitle(*draw);
        else if (Known(b) && m_places[size_t(b)].astral) DrawAstralTitle(*draw);
        if (m_columnText) DrawColumn(*draw);
      }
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

// A title that starts in a right-to-left script reads as a right-to-left
// line (its Latin words and numbers placed so), which the tree does not
// draw: drawn again over the tree's, in the item's own colours.
void BookmarkPane::DrawRightToLeftTitle(const NMTVCUSTOMDRAW& draw) {
  const int b = int(draw.nmcd.lItemlParam);
  RECT text;
  if (m_face == nullptr || !TreeView_GetItemRect(m_tree, ItemOf(b), &text, TRUE)) return;
  const std::wstring title = Wide(m_face->TitleOf(b));
  HDC dc = draw.nmcd.hdc;
  ScopedSelection font(dc, TreeFont());
  RECT inside = text;
  InflateRect(&inside, -1, -1);  // the focus frame stays
  const bool selected = m_selected.Contains(b);
  FillRect(dc, &inside, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF was = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const int mode = SetBkMode(dc, TRANSPARENT);
  inside.left += 1;
  if (m_places[size_t(b)].astral) {  // Wine's DrawTextW draws boxes for those characters
    RECT client;
    GetClientRect(m_tree, &client);
    m_astral.Draw(dc, inside.left, TextTopInRow(dc, text), client.right, title, true);
  } else {
    DrawTextW(dc, title.c_str(), int(title.size()), &inside,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING | DT_END_ELLIPSIS);
  }
  SetBkMode(dc, mode);
  SetTextColor(dc, was);
}

// A title with characters beyond U+FFFF, which the tree draws as two
// missing glyphs each: drawn again over the tree's, in the item's own
// colours, as wide as it is drawn (the tree measured the boxes).
void BookmarkPane::DrawAstralTitle(const NMTVCUSTOMDRAW& draw) {
  const int b = int(draw.nmcd.lItemlParam);
  RECT text, client;
  if (m_face == nullptr || !TreeView_GetItemRect(m_tree, ItemOf(b), &text, TRUE)) return;
  GetClientRect(m_tree, &client);
  const std::wstring title = Wide(m_face->TitleOf(b));
  HDC dc = draw.nmcd.hdc;
  ScopedSelection font(dc, TreeFont());
  RECT inside = text;
  InflateRect(&inside, -1, -1);  // the focus frame stays
  const int width = m_astral.Width(dc, title);
  RECT filled = inside;
  filled.right = std::min<LONG>(client.right, std::max<LONG>(inside.right, inside.left + 1 + width));
  const bool selected = m_selected.Contains(b);
  FillRect(dc, &filled, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF was = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  m_astral.Draw(dc, inside.left + 1, TextTopInRow(dc, text), filled.right, title);  // one pixel in, as the tree
  SetTextColor(dc, was);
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
    case WM_TIMER:
      if (wp != kFillTimer) return 0;
      *handled = true;
      FillSome(kRowsFilledEachTime);
      return 0;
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
  if (m == TVM_EXPAND) {  // opened or closed by a call, which sends no notification
    const LRESULT expanded = DefSubclassProc(w, m, wp, lp);
    reinterpret_cast<BookmarkPane*>(self)->NoteBranch(reinterpret_cast<HTREEITEM>(lp));
    return expanded;
  }
  return DefSubclassProc(w, m, wp, lp);
}

void BookmarkPane::NoteBranch(HTREEITEM item) {
  TVITEMW data = {};
  data.mask = TVIF_PARAM | TVIF_STATE | TVIF_HANDLE;
  data.hItem = item;
  data.stateMask = TVIS_EXPANDED;
  if (item == nullptr || !SendMessageW(m_tree, TVM_GETITEMW, 0, LPARAM(&data))) return;
  const int b = int(data.lParam);
  if (Known(b)) m_places[size_t(b)].open = (data.state & TVIS_EXPANDED) != 0;
}

}  // namespace sheafwindow
