// Selecting from the keyboard as in Windows lists, and a click that goes to
// its bookmark: Ctrl+A takes all in document order; Ctrl+arrows move the
// focus alone and Ctrl+Space adds or removes the focused bookmark, in
// selection order; a plain click goes to the bookmark's page, a Ctrl+click
// only selects.
#include <gmock/gmock.h>

#include <numeric>

#include "tests/window/window_session.h"

using ::testing::ElementsAre;

namespace {

class KeyboardSelectionTest : public WindowTest {
 protected:
  bool Selected(const std::vector<int>& inOrder) { return Model().Selection() == inOrder; }
  int Focused() const { return BookmarkAt(TreeView_GetSelection(window->Pane().Handle())); }
  int BookmarkAt(HTREEITEM item) const {
    TVITEMW data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    return item && TreeView_GetItem(window->Pane().Handle(), &data) ? int(data.lParam) : -1;
  }
};

TEST_F(KeyboardSelectionTest, CtrlATakesTheWholeOutlineInDocumentOrder) {
  Open();
  const Outline& o = outline;
  ClickBookmark(o.partII);
  ASSERT_TRUE(PumpUntil([&] { return Selected({o.partII}); }));
  Keys({'A'}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 9; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.partI, o.chapter1, o.chapter2, o.section21, o.section22, o.partII,
                                               o.chapter3, o.chapter4, o.appendix));
}

TEST_F(KeyboardSelectionTest, OnAManualCtrlArrowsAndCtrlSpaceMakeASelectionOfFarApartChapters) {
  constexpr int kChapters = 1500;
  OpenManual(kChapters, false);
  ClickBookmark(0);
  ASSERT_TRUE(PumpUntil([&] { return Selected({0}); }));
  Keys({'A'}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == size_t(kChapters); }));
  std::vector<int> all(kChapters);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(Model().Selection(), all);

  // A plain click selects one alone and goes to its page; Ctrl+click only selects.
  ClickBookmark(10);
  ASSERT_TRUE(PumpUntil([&] { return Selected({10}); }));
  EXPECT_EQ(Model().CurrentPage(), 10);
  EXPECT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page 11 of 1500"; }));

  Keys({VK_DOWN, VK_DOWN, VK_DOWN}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Focused() == 13; }));
  EXPECT_TRUE(Selected({10})) << "the focus moved alone";
  Keys({VK_SPACE}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Selected({10, 13}); }));
  Keys({VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Focused() == 7; }));
  Keys({VK_SPACE}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Selected({10, 13, 7}); }));
  Keys({VK_END}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Focused() == kChapters - 1; }));
  Keys({VK_SPACE}, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Selected({10, 13, 7, kChapters - 1}); }));
  Keys({VK_SPACE}, {VK_CONTROL});  // again: out
  ASSERT_TRUE(PumpUntil([&] { return Selected({10, 13, 7}); }));

  ClickBookmark(700, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Selected({10, 13, 7, 700}); }));
  EXPECT_EQ(Model().CurrentPage(), 10) << "a Ctrl+click does not go to the bookmark";
}

}  // namespace

namespace {

// Tab, Shift+Tab and F6 move the keys between the bookmarks and the page
// view; once there, the keys page.
TEST_F(KeyboardSelectionTest, TabShiftTabAndF6MoveBetweenTheBookmarksAndThePage) {
  Open();
  HWND pane = window->Pane().Handle(), page = window->Page().Handle();
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == pane; }));
  const struct {
    std::vector<WORD> keys, held;
    HWND to;
  } steps[] = {
      {{VK_TAB}, {}, page}, {{VK_TAB}, {VK_SHIFT}, pane}, {{VK_F6}, {}, page},
      {{VK_F6}, {}, pane},  {{VK_TAB}, {VK_SHIFT}, page},
  };
  for (const auto& s : steps) {
    Keys(s.keys, s.held);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == s.to; })) << "after key " << s.keys.front();
  }
  Keys({VK_NEXT});
  EXPECT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page 2 of 20"; })) << window->StatusText(0);
}

}  // namespace

namespace {

// A long outline shows its first rows at once and fills in the rest as the
// window runs; once it is whole, the keys reach its end and runs take it all.
TEST_F(KeyboardSelectionTest, ALongOutlineFillsInAndTheKeysTakeItWhole) {
  constexpr int kChapters = 6000;
  OpenManual(kChapters, false);
  ASSERT_TRUE(PumpUntil([&] { return window->Pane().Filled(); }, 60000));
  EXPECT_EQ(TreeView_GetCount(window->Pane().Handle()), UINT(kChapters));
  ClickBookmark(0);
  ASSERT_TRUE(PumpUntil([&] { return Selected({0}); }));
  Keys({VK_END}, {VK_SHIFT});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == size_t(kChapters); }));
  EXPECT_EQ(Model().Selection().back(), kChapters - 1);
  EXPECT_EQ(Focused(), kChapters - 1);
  // Upwards from the end, the run still reads top down.
  ClickBookmark(kChapters - 1);
  ASSERT_TRUE(PumpUntil([&] { return Selected({kChapters - 1}); }));
  Keys({VK_HOME}, {VK_SHIFT});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == size_t(kChapters); }));
  EXPECT_EQ(Model().Selection().front(), 0);
  EXPECT_EQ(Model().Selection().back(), kChapters - 1);
}

}  // namespace
