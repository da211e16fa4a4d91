#include "sheafhost/window/go_to_page.h"

#include <string>
#include <vector>

#include "exchange/page_labels.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {

constexpr int kNumberId = 100, kRangeId = 101;

struct Asked {
  int current, pages;
  const std::vector<std::string>& labels;
  int chosen = 0;
};

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// The page (from 1) the box holds, by label or number; 0 for none.
int Typed(HWND box, const Asked& asked) {
  HWND edit = GetDlgItem(box, kNumberId);
  std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(edit, &text[0], int(text.size()))));
  return int(sheafexchange::PageNamed(asked.labels, asked.pages, Utf8(text)) + 1);
}

// A dialog template in memory: the box and its four controls, each aligned
// to a DWORD as DLGTEMPLATE wants.
class Template {
 public:
  Template(const wchar_t* title, short width, short height, WORD controls) {
    Align();
    Put(DWORD(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU));
    Put(DWORD(0));
    m_words.push_back(controls);
    for (short v : {short(0), short(0), width, height}) m_words.push_back(WORD(v));
    m_words.push_back(0);  // no menu
    m_words.push_back(0);  // the standard class
    Text(title);
    m_words.push_back(8);  // point size
    Text(L"MS Shell Dlg");
  }
  void Control(DWORD style, short x, short y, short w, short h, WORD id, WORD atom, const wchar_t* text) {
    Align();
    Put(style | WS_CHILD | WS_VISIBLE);
    Put(DWORD(0));
    for (short v : {x, y, w, h}) m_words.push_back(WORD(v));
    m_words.push_back(id);
    m_words.push_back(0xFFFF);
    m_words.push_back(atom);  // 0x0080 button, 0x0081 edit, 0x0082 static
    Text(text);
    m_words.push_back(0);  // no creation data
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

 private:
  void Align() {
    if (m_words.size() % 2) m_words.push_back(0);
  }
  void Put(DWORD v) {
    m_words.push_back(LOWORD(v));
    m_words.push_back(HIWORD(v));
  }
  void Text(const wchar_t* s) {
    for (; *s; ++s) m_words.push_back(WORD(*s));
    m_words.push_back(0);
  }
  std::vector<WORD> m_words;
};

INT_PTR CALLBACK Proc(HWND box, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, lp);
      const auto* asked = reinterpret_cast<const Asked*>(lp);
      if (asked->labels.empty()) SetDlgItemInt(box, kNumberId, UINT(asked->current), FALSE);
      else SetDlgItemTextW(box, kNumberId, Wide(asked->labels.at(size_t(asked->current - 1))).c_str());
      const std::wstring range = L"of " + std::to_wstring(asked->pages);
      SetDlgItemTextW(box, kRangeId, range.c_str());
      SendDlgItemMessageW(box, kNumberId, EM_SETSEL, 0, -1);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER));
        const int page = Typed(box, *asked);
        if (page < 1 || page > asked->pages) {
          MessageBeep(MB_ICONWARNING);
          SendDlgItemMessageW(box, kNumberId, EM_SETSEL, 0, -1);
          return TRUE;
        }
        asked->chosen = page;
        EndDialog(box, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(box, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int AskForPage(HWND owner, int current, int pages, const std::vector<std::string>& labels) {
  if (!labels.empty() && labels.size() != size_t(pages)) return AskForPage(owner, current, pages);
  Template t(L"Go to Page", 150, 50, 4);
  t.Control(SS_LEFT, 7, 9, 30, 10, WORD(-1), 0x0082, L"&Page:");
  t.Control((labels.empty() ? ES_NUMBER : 0) | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 40, 12, kNumberId, 0x0081, L"");
  t.Control(SS_LEFT, 86, 9, 60, 10, kRangeId, 0x0082, L"");
  t.Control(BS_DEFPUSHBUTTON | WS_TABSTOP, 93, 30, 50, 14, IDOK, 0x0080, L"OK");
  Asked asked{current, pages, labels};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&asked));
  return asked.chosen;
}

}  // namespace sheafwindow
