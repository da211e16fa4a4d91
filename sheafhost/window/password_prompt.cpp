/*
 * Builds a small modal box in memory, shows the prompt above a password edit and returns what was
 * typed. AskForPassword owns an Asked on its stack and passes its address through the dialog to
 * Proc, which reads the prompt from it and writes the password back on OK. The address stays valid
 * because the call does not return until the box has closed.
 */
#include "sheafhost/window/password_prompt.h"

#include <vector>

#include "sheafhost/window/dialog_template.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {

constexpr int kPromptId = 100, kPasswordId = 101;

struct Asked {
  std::wstring prompt;
  // Stays empty on Cancel; OK with nothing typed stores an empty string, which is a different
  // result.
  std::optional<std::string> password;
};

// What the edit holds, its wide copy wiped at once.
std::string Typed(HWND edit) {
  // One more than the text length, for the terminator GetWindowTextW writes.
  std::vector<wchar_t> text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  const int n = GetWindowTextW(edit, text.data(), int(text.size()));
  std::string utf8 = Utf8(std::wstring(text.data(), size_t(n > 0 ? n : 0)));
  SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  return utf8;
}

INT_PTR CALLBACK Proc(HWND box, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: {
      // Kept in the dialog's own slot because later messages do not carry the address.
      SetWindowLongPtrW(box, DWLP_USER, lp);
      SetDlgItemTextW(box, kPromptId, reinterpret_cast<const Asked*>(lp)->prompt.c_str());
      CentreOverOwner(box);
      SetFocus(GetDlgItem(box, kPasswordId));
      // TRUE would let the dialog manager move the focus to the first tab stop itself.
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (EndOnOkOrCancel(box, wp, [box] {
            reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER))->password = Typed(GetDlgItem(box, kPasswordId));
            return true;
          })) {
        SetDlgItemTextW(box, kPasswordId, L"");  // the edit's own copy
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::string> AskForPassword(HWND owner, const std::string& prompt) {
  // The ending is trimmed and a single colon added later, so "Password for a.pdf: " and "Password
  // for a.pdf" both show as "Password for a.pdf:".
  std::string shown = prompt;
  while (!shown.empty() && (shown.back() == ' ' || shown.back() == ':')) shown.pop_back();
  DialogTemplate t(kPasswordPromptTitle, 240, 74);
  // SS_NOPREFIX shows an ampersand in a file name as it is instead of underlining the next letter.
  t.Control(L"STATIC", SS_LEFT | SS_NOPREFIX, 7, 7, 226, 20, kPromptId, L"");
  t.Control(L"STATIC", SS_LEFT, 7, 32, 40, 10, -1, L"&Password:");
  t.Control(L"EDIT", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 30, 183, 12, kPasswordId, L"");
  t.OkCancel(233, 54);
  Asked asked{Wide(shown + ":"), std::nullopt};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&asked));
  return std::move(asked.password);
}

}  // namespace sheafwindow
