// View > Go to Page...: asks for a page by its label ("iv", "A-3") or its
// number, in a small modal dialog owned by the window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sheafwindow {

// Identifiers of the dialog's edit box and prompt, for tests that read it.
enum : int { kGoToPageEdit = 1001, kGoToPagePrompt = 1002 };

// What the person typed (UTF-8), or nothing when they cancelled.
std::optional<std::string> AskForPage(HWND owner, const std::string& prompt);

}  // namespace sheafwindow
