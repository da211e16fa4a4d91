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
  const std::vector<std::pair<int, std::string>> cases = {{outline.chapter1, "pages 3-5"},
                                                          {outline.appendix, "pages 19-20"},
                                                          {outline.chapter2, "pages 6-12"}};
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

}  // namespace
