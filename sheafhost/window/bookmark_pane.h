// The bookmarks pane: the document's bookmark tree in a tree view, with the
// viewer's multiple selection, which a standard tree view does not have. A
// click selects one bookmark and goes to it (performs its action),
// Ctrl+click adds or removes one, Shift+click selects the run of visible
// bookmarks from the last one clicked; the selection keeps the order in which
// it was made. From the keyboard, as in Windows lists: the arrows select as
// they move, Ctrl+arrows move the focus alone, Ctrl+Space adds or removes the
// focused bookmark, Ctrl+A selects all in document order. Double-click or
// Enter performs a bookmark's action. Each change costs what it changes.
// On request each row also says, at the pane's right edge, what its
// bookmark prints alone (a column of text over the row's end).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "sheafhost/window/astral_text.h"
#include "sheafhost/window/ordered_selection.h"
#include "sheafhost/window/viewer_face.h"

namespace sheafwindow {

class BookmarkPane {
 public:
  using SelectionChanged = std::function<void(const std::vector<int>& inOrder)>;
  using Activated = std::function<void(int bookmark)>;

  BookmarkPane() = default;
  BookmarkPane(const BookmarkPane&) = delete;
  BookmarkPane& operator=(const BookmarkPane&) = delete;

  HWND Create(HWND parent, int id, SelectionChanged onSelection, Activated onActivate);
  // Ctrl+G in the pane: the window's Go to Page.
  void OnGoToPage(std::function<void()> goToPage) { m_onGoToPage = std::move(goToPage); }
  // Tab, Shift+Tab, F6: the keys go to the other pane.
  void OnSwitchPane(std::function<void()> switchPane) { m_onSwitchPane = std::move(switchPane); }
  HWND Handle() const { return m_tree; }

  // The document's tree, with the face's selection; a long outline's first
  // rows at once, the rest as the message loop runs (the face outlives it).
  void Fill(const ViewerFace& face);
  bool Filled() const { return m_filled == m_insertOrder.size(); }
  std::vector<int> Selection() const { return m_selected.InOrder(); }
  HTREEITEM ItemOf(int bookmark) const;

  // The column of what each bookmark prints alone: `text` gives a row's
  // ("" when it is not known yet); empty: no column.
  void ShowAloneColumn(std::function<std::wstring(int bookmark)> text);
  bool AloneColumnShown() const { return bool(m_columnText); }
  // The bookmark's title when its row does not show it whole (past the
  // pane's edge, or under the column); "" when it shows whole.
  std::wstring ClippedTitle(int bookmark) const;

  // The tree's notifications, passed on by the parent.
  LRESULT OnNotify(NMHDR* header);

 private:
  static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT OnTreeMessage(UINT m, WPARAM wp, LPARAM lp, bool* handled);
  int BookmarkOf(HTREEITEM item) const;
  void Click(int bookmark, bool control, bool shift);
  void SelectRun(int from, int to);
  void SelectAll();
  void MoveFocus(WPARAM key);
  void Changed();  // shows what changed and tells the owner
  void MoveCaret(int bookmark);
  void Redraw(int bookmark);
  HFONT TreeFont() const;
  int ColumnWidth(HDC dc, const std::wstring& text) const;  // 0: no column text
  void DrawColumn(const NMTVCUSTOMDRAW& draw);
  void DrawRightToLeftTitle(const NMTVCUSTOMDRAW& draw);
  void DrawAstralTitle(const NMTVCUSTOMDRAW& draw);

  HWND m_tree = nullptr;
  SelectionChanged m_onSelection;
  Activated m_onActivate;
  std::function<void()> m_onGoToPage;
  std::function<void()> m_onSwitchPane;
  // Where a bookmark is in document order (depth first), where its subtree
  // ends there, and whether its branch is open: the tree's order, kept here
  // because each question about an item costs Wine's tree a search of all
  // its items.
  struct Place {
    int position = -1, end = -1;
    int parent = -1;
    bool open = false;
    bool rightToLeft = false;  // its title starts in a right-to-left script
    bool astral = false;       // its title has characters beyond U+FFFF (most emoji)
  };
  void LayOut(const ViewerFace& face);
  void FillSome(size_t count);
  void InsertUpTo(size_t until);
  void NoteBranch(HTREEITEM item);  // whether it is open now
  bool Known(int b) const { return b >= 0 && size_t(b) < m_places.size() && m_places[size_t(b)].position >= 0; }

  std::vector<HTREEITEM> m_items;      // by bookmark
  std::vector<int> m_documentOrder;    // depth first
  std::vector<int> m_insertOrder;      // as given to the tree: the rows shown first
  std::vector<Place> m_places;         // by bookmark
  const ViewerFace* m_face = nullptr;  // the document being filled in
  size_t m_filled = 0;                 // the first ones of m_insertOrder are in the tree
  OrderedSelection m_selected;
  int m_anchor = -1;           // where a Shift+click's run starts
  bool m_movingCaret = false;  // the caret moves by our hand, not the tree's
  std::function<std::wstring(int)> m_columnText;
  AstralText m_astral;  // draws the titles Wine's tree draws in boxes
};

}  // namespace sheafwindow
