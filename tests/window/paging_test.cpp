// The page view pages: Page Down/Up, Home/End, the arrows and the mouse
// wheel; View > Next Page, Previous Page and Go to Page... (Ctrl+G); the
// status bar says where ("Page 7 of 20").
#include <gmock/gmock.h>

#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

namespace {

class PagingTest : public WindowTest {
 protected:
  bool At(int page, int pages) {
    return PumpUntil(
        [&] { return window->StatusText(0) == "Page " + std::to_string(page) + " of " + std::to_string(pages); });
  }
  void FocusThePage() {
    HWND view = window->Page().Handle();
    ClickAt(view, CentreOf(view));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == view; }));
  }
};

TEST_F(PagingTest, KeysWheelAndViewMenuMoveThroughTheOutlinesPages) {
  Open();
  ASSERT_TRUE(At(1, 20));
  FocusThePage();
  Keys({VK_NEXT});
  EXPECT_TRUE(At(2, 20));
  Keys({VK_END});
  EXPECT_TRUE(At(20, 20));
  Keys({VK_NEXT, VK_DOWN});  // no page after the last
  Keys({VK_PRIOR});
  EXPECT_TRUE(At(19, 20));
  Keys({VK_HOME});
  EXPECT_TRUE(At(1, 20));
  Keys({VK_PRIOR});  // none before the first
  Keys({VK_DOWN, VK_RIGHT, VK_SPACE});
  EXPECT_TRUE(At(4, 20));
  Keys({VK_UP});
  EXPECT_TRUE(At(3, 20));
  Wheel(window->Page().Handle(), -2);
  EXPECT_TRUE(At(5, 20));
  Wheel(window->Page().Handle(), 1);
  EXPECT_TRUE(At(4, 20));
  AltKeys('V', {'N'});
  EXPECT_TRUE(At(5, 20));
  AltKeys('V', {'P'});
  EXPECT_TRUE(At(4, 20));
  EXPECT_EQ(Model().CurrentPage(), 3);
}

TEST_F(PagingTest, GoToPageTakesTheNumberTypedOnAManual) {
  OpenManual(1500, false);
  ASSERT_TRUE(At(1, 1500));
  HWND owner = nullptr;
  int boxes = 0;
  sheafkit::DialogAnswerer answerer([&](HWND box) {
    owner = GetWindow(box, GW_OWNER);
    if (++boxes == 1) Keys({'1', '2', '3', '4', VK_RETURN});
    else Keys({'9', '9', '9', '9', VK_RETURN, VK_ESCAPE});  // refused, then left
  });
  Keys({'G'}, {VK_CONTROL});  // from the bookmarks pane, where the keyboard is
  EXPECT_TRUE(At(1234, 1500));
  EXPECT_EQ(owner, window->Handle());
  FocusThePage();
  Keys({VK_END});
  EXPECT_TRUE(At(1500, 1500));
  AltKeys('V', {'G'});  // from the menu: a page out of range is refused, Escape leaves it
  ASSERT_TRUE(PumpUntil([&] { return boxes == 2 && IsWindowEnabled(window->Handle()); }));
  EXPECT_TRUE(At(1500, 1500));
}

}  // namespace
