// Pages by their labels in the window: the status bar names the page in
// view "Page xiv (14 of 20)" where the document labels it otherwise, and
// View > Go to Page... takes a label or a number.
#include <gmock/gmock.h>

#include "sheafhost/window/text.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

namespace {

class PageLabelsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int i = 1; i <= 20; ++i) pageLabels.push_back(i <= 12 ? std::to_string(i) : "A-" + std::to_string(i - 12));
    pageLabels[13] = "xiv";
  }

  // Types into View > Go to Page... as a person would, then Enter; a page
  // that is not there leaves the box up, and Escape closes it. Returns the
  // status bar once the box is gone.
  std::string GoTo(std::vector<WORD> typed) {
    typed.push_back(VK_RETURN);
    typed.push_back(VK_ESCAPE);  // for a box still up; nothing otherwise
    sheafkit::DialogAnswerer answerer([&](HWND) { Keys(typed); });
    AltKeys('V', {'G'});
    // The window is disabled while a box it owns is up.
    EXPECT_TRUE(PumpUntil([&] { return answerer.DialogsSeen() == 1 && IsWindowEnabled(window->Handle()); }));
    return window->StatusText(0);
  }
};

TEST_F(PageLabelsTest, TheStatusBarShowsTheLabelBesideTheNumber) {
  Open();
  EXPECT_EQ(window->StatusText(0), "Page 1 of 20");  // the label is the number
  ClickBookmark(outline.chapter3, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page xiv (14 of 20)"; })) << window->StatusText(0);
  ClickBookmark(outline.chapter4, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page A-5 (17 of 20)"; })) << window->StatusText(0);
}

TEST_F(PageLabelsTest, GoToPageTakesALabelOrANumber) {
  Open();
  EXPECT_EQ(GoTo({'X', 'I', 'V'}), "Page xiv (14 of 20)");
  EXPECT_EQ(Model().CurrentPage(), 13);
  EXPECT_EQ(GoTo({'1', '9'}), "Page A-7 (19 of 20)");
  EXPECT_EQ(GoTo({'Z', 'Z'}), "Page A-7 (19 of 20)");                // no such page: refused, the view stays
  EXPECT_EQ(GoTo({'A', VK_OEM_MINUS, '5'}), "Page A-5 (17 of 20)");  // "a-5": one label in another case
}

// The Go to Page box, and the reason it shows: read inside the box's own
// loop, once the box has taken the keys; then Tab, Tab, Space press Cancel.
HWND box = nullptr;
std::string why;

void CALLBACK ReadWhyThenCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  wchar_t text[200] = {};
  if (!IsWindow(box) || GetDlgItemTextW(box, 102, text, 200) == 0) return;
  KillTimer(nullptr, timer);
  why = sheafwindow::Utf8(text);
  INPUT keys[6] = {};
  const WORD codes[3] = {VK_TAB, VK_TAB, VK_SPACE};  // from the page's field past OK to Cancel
  for (int i = 0; i < 6; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i / 2];
    keys[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(6, keys, sizeof(INPUT));
}

// A page the box cannot find is refused with the reason in the box, which
// stays for another try; Cancel (reached with Tab) leaves the view as it was.
TEST_F(PageLabelsTest, GoToPageSaysWhyItRefusesAndCancels) {
  Open();
  const struct {
    std::vector<WORD> typed;
    std::string why;
  } cases[] = {
      {{'Z', 'Z'}, "No page is labelled \"zz\""},
      {{'2', '5'}, "There is no page 25 (the last page is A-8, page 20)"},
  };
  for (const auto& c : cases) {
    box = nullptr;
    why.clear();
    sheafkit::DialogAnswerer answerer([&](HWND dialog) {
      box = dialog;
      std::vector<WORD> typed = c.typed;
      typed.push_back(VK_RETURN);
      Keys(typed);
      SetTimer(nullptr, 0, 25, ReadWhyThenCancel);
    });
    AltKeys('V', {'G'});
    EXPECT_TRUE(PumpUntil([&] { return answerer.DialogsSeen() == 1 && IsWindowEnabled(window->Handle()); }));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(window->StatusText(0), "Page 1 of 20");
  }
}

}  // namespace
