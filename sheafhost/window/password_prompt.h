// The password of a PDF that needs one, asked for in the window: the front's
// prompt ("Wrong password. Password for a.pdf: " after a wrong one), an edit
// that shows no character typed, OK and Cancel.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sheafwindow {

constexpr wchar_t kPasswordPromptTitle[] = L"Password";

// The password typed (UTF-8), or nothing for Cancel. The box's own copies
// of it are wiped before it returns.
std::optional<std::string> AskForPassword(HWND owner, const std::string& prompt);

}  // namespace sheafwindow
