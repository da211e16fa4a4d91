// What the pane's selection would print, said before it prints: once the
// selection has settled (a short while after its last change) the print
// command is run out of sight (sheafhost/lib/preview_run.h) and its summary
// shown; each bookmark's tooltip says what it prints alone, found the same
// way the first time it is asked for (and its whole title, when its row
// clips it). The tooltip is a control of its own
// over the pane (a tree view's item tips are not there under Wine).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/preview_run.h"
#include "sheafhost/window/astral_text.h"
#include "sheafhost/window/timer_ids.h"

namespace sheafwindow {

struct PreviewHooks {
  // The current selection's preview (none: not run); empty: no previews.
  std::function<std::optional<sheafhost::Preview>()> preview;
  // What one bookmark prints selected alone; empty: no tooltips.
  std::function<sheafexchange::AloneRange(int bookmark)> alone;
};

class SelectionPreview {
 public:
  static constexpr UINT_PTR kTimer = kSelectionTimer;
  static constexpr UINT kSettleMs = 250;

  // say: shows the summary (empty: nothing to say); busy: a command is
  // running, so the preview waits for its end.
  SelectionPreview(PreviewHooks hooks, std::vector<std::string> labels, std::function<void(const std::string&)> say,
                   std::function<bool()> busy);
  ~SelectionPreview();
  SelectionPreview(const SelectionPreview&) = delete;
  SelectionPreview& operator=(const SelectionPreview&) = delete;

  // Another document is shown: what was found for the last one goes.
  void NewDocument(std::vector<std::string> labels);
  // The window (its timer, the tooltip's owner) and the bookmarks pane's tree.
  void Attach(HWND window, HWND tree);
  // The selection changed: the summary follows once it settles.
  void Changed();
  // The timer fired.
  void Settled(size_t selected);
  // What a bookmark prints alone, for the pane's column: found now unless a
  // command runs (then "" until it is known).
  std::wstring AloneColumnText(int bookmark);
  // The tooltip also gives a row's title when the row shows it clipped.
  void OnClippedTitle(std::function<std::wstring(int bookmark)> clippedTitle) {
    m_clippedTitle = std::move(clippedTitle);
  }
  // WM_NOTIFY at the window; answers whether it was the tooltip's and was
  // handled, with the message's result in *result.
  bool OnNotify(NMHDR* header, LRESULT* result);
  HWND Tooltip() const { return m_tip; }

 private:
  static LRESULT CALLBACK TreeProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  int BookmarkUnderPointer() const;
  void RowsMayHaveMoved();
  std::string AloneText(int bookmark);
  LRESULT DrawTip(const NMTTCUSTOMDRAW& draw);

  PreviewHooks m_hooks;
  std::vector<std::string> m_labels;
  std::function<void(const std::string&)> m_say;
  std::function<bool()> m_busy;
  std::function<std::wstring(int)> m_clippedTitle;
  HWND m_window = nullptr, m_tree = nullptr, m_tip = nullptr;
  int m_tipBookmark = -1;                                         // whose text the tooltip shows
  std::wstring m_tipText;                                         // the text handed to the tooltip, kept while it shows
  std::vector<std::optional<sheafexchange::AloneRange>> m_alone;  // by bookmark, as asked for
  AstralText m_astral;                                            // draws a tip Wine's draws in boxes
};

}  // namespace sheafwindow
