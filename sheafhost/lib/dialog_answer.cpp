/*
 * Reads a dialog's message and posts mouse, key and system-command input to it. Posting returns at
 * once, so nothing takes effect until the dialog's thread runs its message loop.
 */
#include "sheafhost/lib/dialog_answer.h"

#include "plugin/abi/dialog_ids.h"

namespace sheafhost {

std::string DialogMessage(HWND dialog) {
  char text[512] = {};
  GetDlgItemTextA(dialog, IDC_MESSAGE, text, sizeof text);
  return text;
}

void ClickButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void PressKey(HWND dialog, WPARAM key) {
  HWND focus = GetFocus();
  HWND target = focus != nullptr ? focus : dialog;
  PostMessageA(target, WM_KEYDOWN, key, 1);
  // Bits 30 and 31 mark a key that was down and is now released; the low 1 is the repeat count.
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

void CloseFromTitleBar(HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace sheafhost
