// The status bar names the page in view by its label where the document
// labels it otherwise: "Page xiv (14 of 20)".
#include "tests/window/window_session.h"

namespace {

class PageLabelsTest : public WindowTest {};

TEST_F(PageLabelsTest, TheStatusBarShowsTheLabelBesideTheNumber) {
  for (int i = 1; i <= 20; ++i) pageLabels.push_back(i <= 12 ? std::to_string(i) : "A-" + std::to_string(i - 12));
  pageLabels[13] = "xiv";
  Open();
  EXPECT_EQ(window->StatusText(0), "Page 1 of 20");  // the label is the number
  ClickBookmark(outline.chapter3, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page xiv (14 of 20)"; })) << window->StatusText(0);
  ClickBookmark(outline.chapter4, {}, 2);
  ASSERT_TRUE(PumpUntil([&] { return window->StatusText(0) == "Page A-5 (17 of 20)"; })) << window->StatusText(0);
}

}  // namespace
