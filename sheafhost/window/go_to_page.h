// View > Go to Page... (Ctrl+G): a small modal box owned by the window that
// asks for a page by its number, or by its label where the document labels
// its pages ("iv", "A-3").
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sheafwindow {

// The page (from 1) the person typed, within 1..pages; 0 when cancelled.
// labels: one per page (exchange/page_labels.h), or empty.
int AskForPage(HWND owner, int current, int pages, const std::vector<std::string>& labels = {});

}  // namespace sheafwindow
