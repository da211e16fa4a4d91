#include "printing/print_command.h"

#include <cstdio>

#include "abi/menu_names.h"
#include "diag/trace.h"
#include "host/host_calls.h"
#include "printing/page_range.h"
#include "ui/module_state.h"
#include "ui/start_pring.h"
#include "ui/texts.h"

namespace {

// The host's array of selected bookmarks, given back with ASfree exactly once.
class HostBookmarkArray {
 public:
  HostBookmarkArray() = default;
  ~HostBookmarkArray() { Free(); }
  HostBookmarkArray(const HostBookmarkArray&) = delete;
  HostBookmarkArray& operator=(const HostBookmarkArray&) = delete;

  // Where the host writes the array; from then on it is freed exactly once.
  PDBookmark** Receive() {
    m_fetched = true;
    return &m_array;
  }
  const PDBookmark& operator[](ASInt32 i) const { return m_array[i]; }
  void Free() {
    if (m_fetched) ASfree(m_array);
    m_fetched = false;
    m_array = nullptr;
  }

 private:
  PDBookmark* m_array = nullptr;
  bool m_fetched = false;
};

// Opens the bookmarks pane, so that the selection the user sees is the one read.
void ShowBookmarksPane() {
  AVMenuItem item = AVMenubarAcquireMenuItemByName(AVAppGetMenubar(), kShowHideBookmarksItem);
  if (item == nullptr) return;
  if (!AVMenuItemIsMarked(item)) AVMenuItemExecute(item);
  AVMenuItemRelease(item);
}

// One job per range, each compared with the range printed just before it: a
// range ending where that one ended is skipped, one that starts inside it
// loses the pages already printed.
void PrintRanges(const HostBookmarkArray& selection, ASInt32 count, AVPageView pageView, AVDoc doc) {
  ASInt32 previousEnd = -1;
  for (ASInt32 i = 0; i < count; ++i) {
    TraceLine("ups2", 1);
    ASInt32 first = 0, last = 0;
    GetBookmarkPageRange(first, last, selection[i], pageView, doc);
    if (last == previousEnd) continue;
    if (previousEnd > first && previousEnd < last) first = previousEnd + 1;

    char line[100];
    std::snprintf(line, sizeof line, "start=%d end=%d", int(first), int(last));
    TraceLine(line, 1);
    AVDocPrintPages(doc, first, last, 2, 1, 0);
    previousEnd = last;
    TraceLine("ups4", 1);
  }
}

}  // namespace

void HOST_CALL PrintSelectedBookmarks(void*) {
  AVDoc doc = AVAppGetActiveDoc();
  if (doc == nullptr) return;

  ShowBookmarksPane();

  HostBookmarkArray selection;
  const ASInt32 count = AVDocGetBookmarks(doc, 1, selection.Receive());
  AVPageView pageView = AVDocGetPageView(doc);
  TraceLine("ups1", 1);

  ModuleStateScope moduleState;
  if (count < 1) {
    AVAlertNote(kSelectBookmarksAlert);
  } else {
    startPring dialog;
    dialog.m_nSelected = count;
    if (dialog.DoModal() == IDOK) PrintRanges(selection, count, pageView, doc);
  }

  TraceLine("ups5", 1);
  selection.Free();
  TraceLine("ups6", 1);
}
