// The bookmarks pane: the document's bookmark tree in a tree view, with the
// viewer's multiple selection, which a standard tree view does not have. A
// click selects one bookmark, Ctrl+click adds or removes one, Shift+click
// selects the run of visible bookmarks from the last one clicked; the
// selection keeps the order in which it was made. Double-click or Enter
// performs a bookmark's action.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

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
  HWND Handle() const { return m_tree; }

  // The document's tree, with the face's selection.
  void Fill(const ViewerFace& face);
  const std::vector<int>& Selection() const { return m_selection; }
  HTREEITEM ItemOf(int bookmark) const;

  // The tree's notifications, passed on by the parent.
  LRESULT OnNotify(NMHDR* header);

 private:
  static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT OnTreeMessage(UINT m, WPARAM wp, LPARAM lp, bool* handled);
  int BookmarkOf(HTREEITEM item) const;
  void Click(int bookmark, bool control, bool shift);
  std::vector<int> VisibleRun(int from, int to) const;
  void SetSelection(std::vector<int> inOrder);
  void MoveCaret(int bookmark);
  void ShowStates();

  HWND m_tree = nullptr;
  SelectionChanged m_onSelection;
  Activated m_onActivate;
  std::vector<HTREEITEM> m_items;  // by bookmark
  std::vector<int> m_selection;    // in the order made
  int m_anchor = -1;               // where a Shift+click's run starts
  bool m_movingCaret = false;      // the caret moves by our hand, not the tree's
};

}  // namespace sheafwindow
