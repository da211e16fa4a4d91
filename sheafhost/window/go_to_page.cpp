#include "sheafhost/window/go_to_page.h"

#include <string>
#include <vector>

#include "exchange/page_labels.h"
#include "sheafhost/window/dialog_template.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {

constexpr int kNumberId = 100, kRangeId = 101;

struct Asked {
  int current, pages;
  const std::vector<std::string>& labels;
  int chosen = 0;
};

// The page (from 1) the box holds, by label or number; 0 for none.
int Typed(HWND box, const Asked& asked) {
  HWND edit = GetDlgItem(box, kNumberId);
  std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(edit, &text[0], int(text.size()))));
  return int(sheafexchange::PageNamed(asked.labels, asked.pages, Utf8(text)) + 1);
}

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
      CentreOverOwner(box);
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
  DialogTemplate t(L"Go to Page", 150, 50);
  t.Control(L"STATIC", SS_LEFT, 7, 9, 30, 10, -1, L"&Page:");
  t.Control(L"EDIT", (labels.empty() ? ES_NUMBER : 0) | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 40, 12,
            kNumberId, L"");
  t.Control(L"STATIC", SS_LEFT, 86, 9, 60, 10, kRangeId, L"");
  t.Control(L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 93, 30, 50, 14, IDOK, L"OK");
  Asked asked{current, pages, labels};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&asked));
  return asked.chosen;
}

}  // namespace sheafwindow
