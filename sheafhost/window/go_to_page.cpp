/*
 * Asks for a page in a modal box and answers its number from 1, or 0 when cancelled. AskForPage
 * keeps an Asked on its stack and passes its address to the box; Proc stores that pointer in the
 * dialog's user data, where TakeTyped finds it again and writes the chosen page. The pointer stays
 * good because the modal call returns only after the box has closed.
 */
#include "sheafhost/window/go_to_page.h"

#include <string>
#include <vector>

#include "exchange/page_labels.h"
#include "sheafhost/window/dialog_template.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {

constexpr int kNumberId = 100, kRangeId = 101, kWhyId = 102;

struct Asked {
  int current, pages;
  const std::vector<std::string>& labels;
  int chosen = 0;
};

// The page the box holds, by label or number, or why it names none.
sheafexchange::PageLookup Typed(HWND box, const Asked& asked) {
  HWND edit = GetDlgItem(box, kNumberId);
  // One character more than the text, for the null that GetWindowTextW writes; the resize then
  // cuts to the count it returns. "iv" takes a buffer of 3 and ends with length 2.
  std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(edit, &text[0], int(text.size()))));
  return sheafexchange::LookUpPage(asked.labels, asked.pages, Utf8(text));
}

// The page typed, for OK; or, when it names none, why said in the box, which
// stays for another try.
bool TakeTyped(HWND box) {
  auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER));
  const sheafexchange::PageLookup typed = Typed(box, *asked);
  if (typed.page < 0) {
    MessageBeep(MB_ICONWARNING);
    SetDlgItemTextW(box, kWhyId, Wide(typed.why).c_str());
    SetFocus(GetDlgItem(box, kNumberId));
    SendDlgItemMessageW(box, kNumberId, EM_SETSEL, 0, -1);
    return false;
  }
  // The lookup counts pages from 0, the caller from 1, which leaves 0 free to mean cancelled.
  asked->chosen = int(typed.page + 1);
  return true;
}

INT_PTR CALLBACK Proc(HWND box, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, lp);
      const auto* asked = reinterpret_cast<const Asked*>(lp);
      // With labels, `current` must lie within 1..labels.size(), or at() throws.
      if (asked->labels.empty()) SetDlgItemInt(box, kNumberId, UINT(asked->current), FALSE);
      else SetDlgItemTextW(box, kNumberId, Wide(asked->labels.at(size_t(asked->current - 1))).c_str());
      const std::wstring range = L"of " + std::to_wstring(asked->pages);
      SetDlgItemTextW(box, kRangeId, range.c_str());
      SendDlgItemMessageW(box, kNumberId, EM_SETSEL, 0, -1);
      CentreOverOwner(box);
      return TRUE;
    }
    case WM_COMMAND:
      if (EndOnOkOrCancel(box, wp, [box] { return TakeTyped(box); })) return TRUE;
      break;
  }
  return FALSE;
}

}  // namespace

int AskForPage(HWND owner, int current, int pages, const std::vector<std::string>& labels) {
  // Labels that don't match the page count are dropped as a whole; the second call has an empty
  // list, so it goes no deeper.
  if (!labels.empty() && labels.size() != size_t(pages)) return AskForPage(owner, current, pages);
  DialogTemplate t(L"Go to Page", 190, 66);
  t.Control(L"STATIC", SS_LEFT, 7, 9, 30, 10, -1, L"&Page:");
  // Digits only when there are no labels, since a label such as "iv" needs letters.
  t.Control(L"EDIT", (labels.empty() ? ES_NUMBER : 0) | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 40, 12,
            kNumberId, L"");
  t.Control(L"STATIC", SS_LEFT, 86, 9, 60, 10, kRangeId, L"");
  t.Control(L"STATIC", SS_LEFT | SS_NOPREFIX, 7, 24, 176, 18, kWhyId, L"");
  t.OkCancel(183, 46);
  Asked asked{current, pages, labels};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&asked));
  return asked.chosen;
}

}  // namespace sheafwindow
