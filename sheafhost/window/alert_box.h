// The viewer's alert: a modal box owned by the window and centred on it,
// with the information icon, the text and OK, sized to the text as drawn in
// the box's own font (the system's message box under Wine measures in one
// font and draws in another, and clips the longest line). Each line is shown
// without the spaces it starts or ends with.
#pragma once

#include <windows.h>

#include <string>

namespace sheafwindow {

// `title` is UTF-8; `text` as Windows shows it (FromSystemCodePage for a
// plug-in's, Wide for the window's own). Returns when the person has
// answered (OK, Enter, Escape or the close box).
void ShowAlert(HWND owner, const std::string& title, const std::wstring& text);

}  // namespace sheafwindow
