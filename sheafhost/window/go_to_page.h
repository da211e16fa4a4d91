// View > Go to Page... (Ctrl+G): a small modal box owned by the window that
// asks for a page number.
#pragma once

#include <windows.h>

namespace sheafwindow {

// The page (from 1) the person typed, within 1..pages; 0 when cancelled.
int AskForPage(HWND owner, int current, int pages);

}  // namespace sheafwindow
