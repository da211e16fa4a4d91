// The status bar says what the selection would print once it settles, and
// each bookmark's tooltip what it prints alone; both found by running the
// command out of sight, which leaves no mark: no job, no trace line, the view
// where it was. What the command then prints is what was said.
#include <gmock/gmock.h>

#include <fstream>

#include "exchange/job_lines.h"
#include "exchange/selection_summary.h"
#include "sheafhost/window/trace_window.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

using ::testing::StartsWith;

namespace {

class SelectionSummaryTest : public WindowTest {
 protected:
  std::string Summary() const { return window->StatusText(sheafwindow::ViewerWindow::kSummaryPart); }

  // Extensions > &Sheafcast, its dialog answered OK with a click; the jobs the command reported.
  std::vector<sheafexchange::PrintedJob> PrintFromMenu() {
    bool answered = false;
    sheafkit::DialogAnswerer answerer([&](HWND dialog) {
      ClickAt(GetDlgItem(dialog, IDOK), CentreOf(GetDlgItem(dialog, IDOK)));
      answered = true;
    });
    const size_t reports = Said("jobs").size();
    AltKeys('E', {'S'});
    EXPECT_TRUE(PumpUntil([&] { return answered && Said("jobs").size() > reports; }));
    if (Said("jobs").size() <= reports) return {};
    std::string file;
    EXPECT_TRUE(sheafexchange::ParseJobsLine(Said("jobs").back(), &file));
    std::ifstream in(file);
    return sheafexchange::ParseJobReport(in).jobs;
  }
};

TEST_F(SelectionSummaryTest, CtrlClicksSettleIntoTheSummaryTheCommandThenPrints) {
  preview = true;
  Open(true, /*trace=*/true);
  const Outline& o = outline;
  ClickBookmark(o.chapter2);  // goes to page 6
  ASSERT_TRUE(PumpUntil([&] { return Summary() == "1 selected: 1 job, 7 pages"; })) << Summary();
  const int page = Model().CurrentPage();
  const std::string pageStatus = window->StatusText(0);
  ClickBookmark(o.section21, {VK_CONTROL});
  ClickBookmark(o.partII, {VK_CONTROL});
  ClickBookmark(o.partI, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 4 && Summary().rfind("4 selected:", 0) == 0; }))
      << Summary();
  const std::string said = Summary();
  EXPECT_EQ(Model().CurrentPage(), page) << "the preview put the view back";
  EXPECT_EQ(window->StatusText(0), pageStatus) << "and the window never followed it";
  EXPECT_TRUE(Said("jobs").empty()) << "no preview is reported as a command";
  EXPECT_TRUE(Model().Jobs().empty());
  EXPECT_EQ(sheafwindow::TraceWindowText(window->TracePane()), "") << "no preview's trace line reached the pane";

  const std::vector<sheafexchange::PrintedJob> printed = PrintFromMenu();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(said, sheafexchange::SelectionSummary(4, printed, {}));
  EXPECT_NE(said.find("twice"), std::string::npos) << said << ": Part I holds Chapter 2 and Section 2.1";
  EXPECT_NE(sheafwindow::TraceWindowText(window->TracePane()), "") << "the command's own trace lines arrive";

  // Nothing selected: nothing said, nothing run.
  for (int b : {o.chapter2, o.section21, o.partII, o.partI}) ClickBookmark(b, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().empty() && Summary().empty(); })) << Summary();
}

TEST_F(SelectionSummaryTest, ATooltipSaysWhatABookmarkPrintsAlone) {
  preview = true;
  Open();
  HWND tree = window->Pane().Handle();
  HWND tip = window->SelectionTooltip();
  ASSERT_NE(tip, nullptr);
  const int page = Model().CurrentPage();
  const std::vector<std::pair<int, std::string>> cases = {
      {outline.chapter1, "pages 3-5"}, {outline.appendix, "pages 19-20"}, {outline.chapter2, "pages 6-12"}};
  for (const auto& [bookmark, text] : cases) {
    RECT row;
    ASSERT_TRUE(TreeView_GetItemRect(tree, window->Pane().ItemOf(bookmark), &row, TRUE));
    ClickAt(tree, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}, {}, 0);  // the pointer rests there
    EXPECT_TRUE(PumpUntil([&, text = text] { return IsWindowVisible(tip) && AllText(tip) == text + "\n"; }))
        << AllText(tip) << " for " << Model().BookmarkAt(bookmark).title;
  }
  EXPECT_TRUE(Model().Selection().empty()) << "a tooltip selects nothing";
  EXPECT_EQ(Model().CurrentPage(), page);
  EXPECT_TRUE(Said("jobs").empty());
}

// The rows scroll under a pointer that stays: the tooltip follows, with the
// text of the row now under the pointer.
TEST_F(SelectionSummaryTest, ATooltipFollowsTheRowsWhenTheyScroll) {
  preview = true;
  OpenManual(200, false);
  HWND tree = window->Pane().Handle(), tip = window->SelectionTooltip();
  ASSERT_NE(tip, nullptr);
  const auto underPointer = [&] {
    TVHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    TVITEMW data = {};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    return item != nullptr && TreeView_GetItem(tree, &data) ? int(data.lParam) : -1;
  };
  const auto tipSaysPageOf = [&](int chapter) {  // chapter i is page i + 1, alone
    return IsWindowVisible(tip) && AllText(tip) == "page " + std::to_string(chapter + 1) + "\n";
  };
  RECT row;
  ASSERT_TRUE(TreeView_GetItemRect(tree, window->Pane().ItemOf(5), &row, TRUE));
  ClickAt(tree, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}, {}, 0);  // the pointer rests there
  ASSERT_TRUE(PumpUntil([&] { return tipSaysPageOf(5); })) << AllText(tip);
  Keys({VK_NEXT});  // the focus in the pane pages it down; the pointer stays
  ASSERT_TRUE(PumpUntil([&] { return underPointer() > 5; }));
  EXPECT_TRUE(PumpUntil([&] { return tipSaysPageOf(underPointer()); }))
      << "[" << AllText(tip) << "] visible " << IsWindowVisible(tip) << ", under the pointer " << underPointer();
}

// View > Pages Alone: each row's end says what it prints alone; a title the
// narrowed pane cuts short (by the column or the pane's edge) is given whole
// in its tooltip.
TEST_F(SelectionSummaryTest, ThePagesAloneColumnAndTheTooltipOfAClippedTitle) {
  preview = true;
  Open();
  HWND tree = window->Pane().Handle();
  HTREEITEM appendix = window->Pane().ItemOf(outline.appendix);
  // Whether anything is drawn in the row's end, past its title.
  auto drawnPastTheTitle = [&] {
    RECT title, client;
    TreeView_GetItemRect(tree, appendix, &title, TRUE);
    GetClientRect(tree, &client);
    UpdateWindow(tree);
    HDC dc = GetDC(tree);
    bool drawn = false;
    for (int x = title.right + 4; x < client.right - 2 && !drawn; ++x)
      for (int y = title.top + 1; y < title.bottom - 1 && !drawn; ++y)
        drawn = GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
    ReleaseDC(tree, dc);
    return drawn;
  };
  ASSERT_FALSE(drawnPastTheTitle());
  AltKeys('V', {'A'});
  ASSERT_TRUE(PumpUntil([&] { return window->Pane().AloneColumnShown() && drawnPastTheTitle(); }));

  RECT pane;
  GetWindowRect(tree, &pane);
  POINT edge = {pane.right + 2, (pane.top + pane.bottom) / 2};
  ScreenToClient(window->Handle(), &edge);
  Drag(window->Handle(), edge, {edge.x - (pane.right - pane.left) + 150, edge.y});
  ASSERT_TRUE(PumpUntil([&] { return !window->Pane().ClippedTitle(outline.appendix).empty(); }));
  EXPECT_TRUE(window->Pane().ClippedTitle(outline.partI).empty()) << "a short title shows whole";
  RECT row;
  ASSERT_TRUE(TreeView_GetItemRect(tree, appendix, &row, TRUE));
  HWND tip = window->SelectionTooltip();
  ClickAt(tree, POINT{row.left + 8, (row.top + row.bottom) / 2}, {}, 0);  // the pointer rests there
  const std::string text = Model().BookmarkAt(outline.appendix).title + "\npages 19-20\n";
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) && AllText(tip) == text; }))
      << "[" << AllText(tip) << "] for [" << text << "]";

  AltKeys('V', {'A'});
  EXPECT_TRUE(PumpUntil([&] { return !window->Pane().AloneColumnShown(); }));
}

}  // namespace
