// What the pane's selection would print, said before it prints: once the
// selection has settled (a short while after its last change) the print
// command is run out of sight (sheafhost/lib/preview_run.h) and its summary
// shown; each bookmark's tooltip says what it prints alone, found the same
// way the first time it is asked for.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/preview_run.h"

namespace sheafwindow {

struct PreviewHooks {
  // The current selection's preview (none: not run); empty: no previews.
  std::function<std::optional<sheafhost::Preview>()> preview;
  // What one bookmark prints selected alone.
  std::function<sheafexchange::AloneRange(int bookmark)> alone;
};

class SelectionPreview {
 public:
  static constexpr UINT_PTR kTimer = 2;      // the window's timer id for "the selection settled"
  static constexpr UINT kSettleMs = 250;

  // say: shows the summary (empty: nothing to say); busy: a command is
  // running, so the preview waits for its end.
  SelectionPreview(PreviewHooks hooks, std::vector<std::string> labels, std::function<void(const std::string&)> say,
                   std::function<bool()> busy);

  void Attach(HWND window) { m_window = window; }
  // The selection changed: the summary follows once it settles.
  void Changed();
  // The timer fired.
  void Settled(size_t selected);
  // TVN_GETINFOTIP from the bookmarks pane; answers whether it filled the tip.
  bool InfoTip(NMHDR* header);

 private:
  PreviewHooks m_hooks;
  std::vector<std::string> m_labels;
  std::function<void(const std::string&)> m_say;
  std::function<bool()> m_busy;
  HWND m_window = nullptr;
  std::vector<std::optional<sheafexchange::AloneRange>> m_alone;  // by bookmark, as asked for
};

}  // namespace sheafwindow
