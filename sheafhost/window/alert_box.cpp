/*
 * A modal dialog is started from an empty template and given its controls only once it exists,
 * because their sizes depend on the font the dialog has by then. ShowAlert trims the text and
 * passes a pointer to it as the dialog's start parameter. AlertProc hands that to LayOut, which
 * measures the text, makes the controls and sizes the box before it is first shown. The answers
 * AlertProc handles all end the dialog the same way, so the caller learns only that it is over.
 */
#include "sheafhost/window/alert_box.h"

#include <algorithm>

#include "sheafhost/window/dialog_template.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/win_handles.h"

namespace sheafwindow {
namespace {

constexpr int kMargin = 14, kGap = 12, kIconSide = 32, kButtonWidth = 80, kButtonHeight = 26;
constexpr WORD kTextId = 0xFFFF;  // the static's id, as the system's message box has it
// Must break lines as the label does (SS_LEFT wraps and expands tabs, SS_NOPREFIX,
// SS_EDITCONTROL): measured with other flags, the text could wrap differently and be clipped.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;

// The box's controls, laid out around the text as its font draws it.
void LayOut(HWND box, const std::wstring& text) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The right edge is a limit on entry: three fifths of the work area, so 1152 of 1920 pixels, but
  // at least 200. DT_CALCRECT then narrows it to the widest line and sets the bottom.
  RECT measured = {0, 0, std::max<LONG>(200, (work.right - work.left) * 3 / 5), 0};
  {
    ScopedWindowDc dc(box);
    ScopedSelection selected(dc.Dc(), font);
    DrawTextW(dc.Dc(), text.c_str(), -1, &measured, kTextFormat | DT_CALCRECT);
  }
  const int textWidth = measured.right + 2, textHeight = std::max<int>(measured.bottom, 1);
  const int top = kMargin, left = kMargin + kIconSide + kGap;
  const int body = std::max(kIconSide, textHeight);
  // Text measured 200 by 16 gives textWidth 202 and left 58, so a client area 274 wide and 98
  // high, with the text 8 pixels down to centre it on the icon. The button sets the width only
  // when textWidth is under 36.
  const int width = std::max(left + textWidth + kMargin, kButtonWidth + 2 * kMargin);
  const int height = top + body + kGap + kButtonHeight + kMargin;

  HWND icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, top, kIconSide,
                              kIconSide, box, nullptr, instance, nullptr);
  if (icon != nullptr)
    SendMessageW(icon, STM_SETICON, WPARAM(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_INFORMATION))), 0);
  const int textTop = top + (textHeight < kIconSide ? (kIconSide - textHeight) / 2 : 0);
  HWND label = CreateWindowExW(0, L"STATIC", text.c_str(),
                               WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, left, textTop, textWidth,
                               textHeight, box, reinterpret_cast<HMENU>(INT_PTR(kTextId)), instance, nullptr);
  HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            (width - kButtonWidth) / 2, top + body + kGap, kButtonWidth, kButtonHeight, box,
                            reinterpret_cast<HMENU>(INT_PTR(IDOK)), instance, nullptr);
  // A control made by CreateWindowExW does not take over the dialog's font, and the label has to
  // draw in the one measured above.
  for (HWND control : {label, ok})
    if (control != nullptr) SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
  if (ok != nullptr) SetFocus(ok);

  RECT frame = {0, 0, width, height};
  // Width and height are the client area's; this adds the caption and borders, moving left and top
  // below zero, hence the subtractions that follow.
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(box, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(box, GWL_EXSTYLE)));
  SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  CentreOverOwner(box);
}

// The text as the box shows it: each line trimmed of spaces at its ends.
std::wstring AlertLines(const std::wstring& text) {
  std::wstring out, line;
  // Ends a line: a blank one stays as an empty line, and the break is added only between lines, so
  // " a \r\n b" becomes "a\nb".
  auto flush = [&](bool last) {
    const size_t first = line.find_first_not_of(L" \t\r");
    const size_t end = line.find_last_not_of(L" \t\r");
    out += first == std::wstring::npos ? L"" : line.substr(first, end - first + 1);
    if (!last) out += L"\n";
    line.clear();
  };
  for (wchar_t c : text) {
    if (c == L'\n') flush(false);
    else line += c;
  }
  flush(true);
  return out;
}

INT_PTR CALLBACK AlertProc(HWND box, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG:
      LayOut(box, *reinterpret_cast<const std::wstring*>(lp));
      return FALSE;  // the focus is set: on OK
    case WM_COMMAND:
      // Escape arrives as IDCANCEL although there is no such button.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(box, IDOK);
      return TRUE;
    case WM_CLOSE: EndDialog(box, IDOK); return TRUE;
  }
  return FALSE;
}

}  // namespace

void ShowAlert(HWND owner, const std::string& title, const std::wstring& text) {
  // A template with no controls: they are made to the text's measure.
  const DialogTemplate box(Wide(title).c_str(), 100, 40);
  // Has to outlive the dialog's start, as only its address is passed; the modal call below returns
  // after the box has closed.
  const std::wstring shown = AlertLines(text);
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.Get(), owner, AlertProc, reinterpret_cast<LPARAM>(&shown));
}

}  // namespace sheafwindow
