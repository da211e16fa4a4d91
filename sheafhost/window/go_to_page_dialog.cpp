/*
 * Asks for a page in a modal dialog and hands back the text as typed, leaving it to the caller to
 * find the page. AskForPage builds the template in memory and passes an Exchange from its own
 * stack; DialogProc shows the prompt from it and, on OK, writes the typed text into it before
 * ending the dialog. OK on an empty box gives an empty string, which is not the same as the
 * nothing given for Cancel.
 */
#include "sheafhost/window/go_to_page_dialog.h"

#include <vector>

#include "sheafhost/window/text.h"

namespace sheafwindow {
namespace {

// A dialog template in memory: DLGTEMPLATE, then each DLGITEMTEMPLATE on a
// DWORD boundary, strings and classes as WORD arrays.
class DialogTemplate {
 public:
  // The order is fixed by the format: header, menu, class, title, then the font size and face,
  // which are read only because DS_SETFONT is set. The item count starts at zero and Item raises
  // it.
  DialogTemplate(const wchar_t* title, short cx, short cy) {
    DLGTEMPLATE t = {};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = cx;
    t.cy = cy;
    Append(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the default class
    Text(title);
    Word(9);  // point size of the font
    Text(L"MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const wchar_t* text) {
    Align();
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Append(&item, sizeof item);
    // 0xFFFF says that the next word is a predefined class atom, not the first letter of a class
    // name.
    Word(0xFFFF);
    Word(cls);
    Text(text);
    Word(0);  // no creation data
    // The header is looked up afresh from data() because each append may move the buffer.
    ++reinterpret_cast<DLGTEMPLATE*>(bytes_.data())->cdit;
  }
  const DLGTEMPLATE* Get() {
    Align();
    return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
  }

 private:
  void Append(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void Word(WORD w) { Append(&w, sizeof w); }
  // The terminating null is copied too, as it marks where the string ends in the template.
  void Text(const wchar_t* s) { Append(s, (wcslen(s) + 1) * sizeof(wchar_t)); }
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<unsigned char> bytes_;
};

constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

struct Exchange {
  std::wstring prompt;
  std::wstring typed;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      SetDlgItemTextW(dialog, kGoToPagePrompt, reinterpret_cast<Exchange*>(lp)->prompt.c_str());
      SetFocus(GetDlgItem(dialog, kGoToPageEdit));
      // TRUE would let the dialog manager set the focus itself, undoing the SetFocus above.
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        auto* exchange = reinterpret_cast<Exchange*>(GetWindowLongPtrW(dialog, DWLP_USER));
        HWND edit = GetDlgItem(dialog, kGoToPageEdit);
        std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(size_t(GetWindowTextW(edit, &text[0], int(text.size()))));
        exchange->typed = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// The first call measures, the second converts. The length is passed explicitly, so no terminating
// null is counted: "é" is one wide character and gives n = 2.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

}  // namespace

std::optional<std::string> AskForPage(HWND owner, const std::string& prompt) {
  DialogTemplate t(L"Go to Page", 180, 62);
  t.Item(SS_LEFT, 7, 7, 166, 10, kGoToPagePrompt, kStatic, L"");
  t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 166, 13, kGoToPageEdit, kEdit, L"");
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 41, 50, 14, IDOK, kButton, L"OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 123, 41, 50, 14, IDCANCEL, kButton, L"Cancel");
  Exchange exchange{Wide(prompt), L""};
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, DialogProc,
                                                 reinterpret_cast<LPARAM>(&exchange));
  // A dialog that could not be created answers something other than IDOK as well, so it too ends
  // as nothing typed.
  if (answer != IDOK) return std::nullopt;
  return Utf8(exchange.typed);
}

}  // namespace sheafwindow
