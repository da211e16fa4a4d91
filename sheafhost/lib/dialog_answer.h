// Reading and answering the plug-in's dialog as a user would: its message,
// and input posted so that it goes through the dialog's own loop.
#pragma once

#include <windows.h>

#include <string>

namespace sheafhost {

// The text of the confirmation dialog's message control.
std::string DialogMessage(HWND dialog);

void ClickButton(HWND dialog, int id);   // a mouse click on the button (IDOK, IDCANCEL)
void PressKey(HWND dialog, WPARAM key);  // VK_RETURN, VK_ESCAPE, VK_TAB at the focus
void CloseFromTitleBar(HWND dialog);     // the close button / system menu

}  // namespace sheafhost
