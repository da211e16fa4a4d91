// The page in view: a double-click or Enter performs a bookmark's action and
// the view follows; the page's picture is asked of the front once, drawn
// when it comes, the page number until then.
#include <gmock/gmock.h>

#include "exchange/page_pictures.h"
#include "tests/window/window_session.h"

using ::testing::ElementsAre;

namespace {

class PageViewTest : public WindowTest {
 protected:
  // What the view shows `up` of the way from its centre to its top (below it when negative).
  COLORREF ColourAbove(double up) {
    HWND view = window->Page().Handle();
    UpdateWindow(view);
    HDC dc = GetDC(view);
    const POINT c = CentreOf(view);
    const COLORREF colour = GetPixel(dc, c.x, int(c.y * (1 - up)));
    ReleaseDC(view, dc);
    return colour;
  }
  COLORREF ColourAtCentre() { return ColourAbove(0); }
};

TEST_F(PageViewTest, DoubleClickOrEnterMovesTheViewAndThePagesPictureFollows) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return window->Page().ShowsPicture(); }));
  EXPECT_THAT(said, ElementsAre(sheafexchange::RenderRequestLine(1)));

  servePictures = false;  // the front is slow: the number shows meanwhile
  ClickBookmark(outline.chapter3, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page 14 of 20"; }));
  EXPECT_EQ(Model().CurrentPage(), 13);
  EXPECT_FALSE(window->Page().ShowsPicture());
  EXPECT_EQ(ColourAbove(0.5), RGB(255, 255, 255));  // a blank page, its number in the middle
  EXPECT_EQ(said.back(), sheafexchange::RenderRequestLine(14));

  WriteBitmapFile(TempPath(sheafexchange::PictureFileName(14)), 60, 80, RGB(0, 0, 200), RGB(0, 150, 0));
  ASSERT_TRUE(PumpUntil([&] { return window->Page().ShowsPicture(); }));
  EXPECT_EQ(ColourAbove(0.5), RGB(0, 0, 200));  // the page's top half at the top
  EXPECT_EQ(ColourAbove(-0.5), RGB(0, 150, 0));

  // The keyboard: down to the next bookmark, Enter. Back to a page seen
  // before: its picture is not asked for again.
  servePictures = true;
  Keys({VK_DOWN, VK_RETURN});
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page 17 of 20"; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(outline.chapter4));
  ASSERT_TRUE(PumpUntil([&] { return window->Page().ShowsPicture(); }));
  EXPECT_EQ(ColourAtCentre(), RGB(200, 0, 0));
  ClickBookmark(outline.chapter3, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page 14 of 20"; }));
  EXPECT_TRUE(window->Page().ShowsPicture());
  EXPECT_THAT(said, ElementsAre(sheafexchange::RenderRequestLine(1), sheafexchange::RenderRequestLine(14),
                                sheafexchange::RenderRequestLine(17)));
}

TEST_F(PageViewTest, TheEdgeBetweenPaneAndPageIsDraggedAndThePageScalesToTheRest) {
  Open();
  ASSERT_TRUE(PumpUntil([&] { return window->Page().ShowsPicture(); }));
  auto rightOf = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  };
  RECT pane = rightOf(window->Pane().Handle());
  POINT edge = {pane.right + 2, (pane.top + pane.bottom) / 2};
  ScreenToClient(window->Handle(), &edge);
  Drag(window->Handle(), edge, {edge.x + 150, edge.y});
  ASSERT_TRUE(PumpUntil([&] { return rightOf(window->Pane().Handle()).right == pane.right + 150; }, 3000))
      << rightOf(window->Pane().Handle()).right - pane.right;
  EXPECT_EQ(rightOf(window->Page().Handle()).left, pane.right + 150 + 5);
  EXPECT_EQ(ColourAtCentre(), RGB(200, 0, 0));  // the picture, drawn anew in the narrower view
}

}  // namespace
