// The bookmarks pane's multiple selection made with the mouse, and printing
// it from the menu bar, as a person does.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "exchange/document_description.h"
#include "exchange/job_lines.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

class SelectionTest : public WindowTest {
 protected:
  // The bookmarks the pane shows selected: those whose row is drawn in the
  // highlight colour, read off the screen.
  std::vector<int> TreeStates() {
    HWND tree = window->Pane().Handle();
    UpdateWindow(tree);
    HDC dc = GetDC(tree);
    std::vector<int> selected;
    for (int b = 0; b < Model().BookmarkCount(); ++b) {
      RECT text;
      if (!TreeView_GetItemRect(tree, window->Pane().ItemOf(b), &text, TRUE)) continue;
      if (GetPixel(dc, text.left + 2, text.top + 2) == GetSysColor(COLOR_HIGHLIGHT)) selected.push_back(b);
    }
    ReleaseDC(tree, dc);
    return selected;
  }
  bool Selected(std::vector<int> inOrder) { return Model().Selection() == inOrder; }

  // Extensions > &Sheafcast by its accelerators; the dialog is answered by a
  // click on `button`. Answers what the dialog showed.
  struct Seen {
    std::string text;
    HWND owner = nullptr;
    bool paneShown = false;
  };
  Seen PrintFromMenu(int button) {
    Seen seen;
    bool answered = false;
    sheafkit::DialogAnswerer answerer([&](HWND dialog) {
      seen.text = AllText(dialog);
      seen.owner = GetWindow(dialog, GW_OWNER);
      seen.paneShown = IsWindowVisible(window->Pane().Handle()) != 0;
      ClickAt(GetDlgItem(dialog, button), CentreOf(GetDlgItem(dialog, button)));
      answered = true;
    });
    const size_t reports = Said("jobs").size();
    AltKeys('E', {'S'});
    EXPECT_TRUE(PumpUntil([&] { return answered && Said("jobs").size() > reports; }));
    return seen;
  }

  sheafexchange::JobReport ReportIn(const std::string& line) {
    const std::string path = line.substr(line.find(' ', 5) + 1);
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return sheafexchange::ParseJobReport(in);
  }
};

TEST_F(SelectionTest, CtrlClicksSelectInTheirOrderAndEachPrintIsReportedAtOnce) {
  Open();
  const Outline& o = outline;
  ClickBookmark(o.appendix, {VK_CONTROL});
  ClickBookmark(o.chapter1, {VK_CONTROL});
  ClickBookmark(o.chapter3, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 3; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.appendix, o.chapter1, o.chapter3));
  EXPECT_THAT(TreeStates(), ElementsAre(o.chapter1, o.chapter3, o.appendix));
  wchar_t title[64] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = window->Pane().ItemOf(o.appendix);
  item.pszText = title;
  item.cchTextMax = 64;
  SendMessageW(window->Pane().Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(title, L"Appendix \u2013 \u00DCbersicht");

  const Seen first = PrintFromMenu(IDOK);
  EXPECT_THAT(first.text, HasSubstr("3 selected bookmarks"));
  EXPECT_EQ(first.owner, window->Handle());
  ASSERT_EQ(Model().Jobs().size(), 3u);
  ASSERT_EQ(Said("jobs").size(), 1u);
  EXPECT_EQ(Said("jobs")[0], sheafexchange::JobsLine(3, sheafexchange::CommandReportPath(TempPath("jobs.json"), 1)));
  const sheafexchange::JobReport report = ReportIn(Said("jobs")[0]);
  ASSERT_EQ(report.jobs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report.jobs[i].first, Model().Jobs()[i].first);
    EXPECT_EQ(report.jobs[i].last, Model().Jobs()[i].last);
  }
  EXPECT_EQ(report.jobs[0].first, 18);
  EXPECT_EQ(report.jobs[1].first, 2);
  EXPECT_EQ(report.jobs[2].first, 13);
  EXPECT_EQ(report.answer, "OK");
  EXPECT_THAT(report.dialog, HasSubstr("3 selected bookmarks"));
  EXPECT_EQ(window->StatusText(1), "3 jobs to out/jobs");
  // The pages the plug-in moved through (each bookmark's and its next
  // sibling's) were not looked at: only the page it left in view is rendered.
  EXPECT_THAT(Said("render"), ElementsAre("render 1", "render 17"));
  EXPECT_EQ(window->StatusText(0), "Page 17 of 20");

  // Again in the same window: a plain click selects one alone.
  ClickBookmark(o.partII);
  ASSERT_TRUE(PumpUntil([&] { return Selected({o.partII}); }));
  EXPECT_THAT(TreeStates(), ElementsAre(o.partII));
  PrintFromMenu(IDOK);
  ASSERT_EQ(Said("jobs").size(), 2u);
  const sheafexchange::JobReport second = ReportIn(Said("jobs")[1]);
  ASSERT_EQ(second.jobs.size(), 1u);
  EXPECT_EQ(second.jobs[0].first, 12);
  EXPECT_EQ(second.jobs[0].last, 17);
  EXPECT_EQ(window->StatusText(1), "1 job to out/jobs (4 this session)");
  EXPECT_EQ(ReportIn(Said("jobs")[0]).jobs.size(), 3u);  // the first command's report stays
  EXPECT_EQ(second.jobs[0].bookmark, o.partII);

  // Cancelled: reported with the button that answered, nothing printed.
  PrintFromMenu(IDCANCEL);
  ASSERT_EQ(Said("jobs").size(), 3u);
  const sheafexchange::JobReport cancelled = ReportIn(Said("jobs")[2]);
  EXPECT_TRUE(cancelled.jobs.empty());
  EXPECT_EQ(cancelled.answer, "Cancel");
}

// The pane opens each branch as the document keeps it (an outline item's
// /Count, carried in the description); a closed one opens from the keyboard.
TEST_F(SelectionTest, BranchesOpenOrClosedAsTheDocumentKeepsThem) {
  Open();
  const Outline& o = outline;
  Model().SetOpen(o.partII, false);
  window->Refresh();
  HWND tree = window->Pane().Handle();
  const auto expanded = [&](int b) {
    return (TreeView_GetItemState(tree, window->Pane().ItemOf(b), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  };
  const auto shown = [&](int b) {
    RECT r;
    return TreeView_GetItemRect(tree, window->Pane().ItemOf(b), &r, TRUE) != 0;
  };
  EXPECT_TRUE(expanded(o.partI));
  EXPECT_TRUE(expanded(o.chapter2));
  EXPECT_FALSE(expanded(o.partII));
  EXPECT_TRUE(shown(o.section22));
  EXPECT_FALSE(shown(o.chapter3));
  ClickBookmark(o.partII);
  ASSERT_TRUE(PumpUntil([&] { return Selected({o.partII}); }));
  Keys({VK_RIGHT});
  EXPECT_TRUE(PumpUntil([&] { return expanded(o.partII) && shown(o.chapter3); }));
}

TEST_F(SelectionTest, ShiftClickSelectsTheRunOfVisibleBookmarksAndCtrlClickTakesOneOut) {
  Open();
  const Outline& o = outline;
  ClickBookmark(o.chapter1);
  ClickBookmark(o.partII, {VK_SHIFT});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 5; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.chapter1, o.chapter2, o.section21, o.section22, o.partII));

  ClickBookmark(o.section21, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 4; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.chapter1, o.chapter2, o.section22, o.partII));
  EXPECT_THAT(TreeStates(), ElementsAre(o.chapter1, o.chapter2, o.section22, o.partII));

  // Closed branches are not part of a run. Upwards, the run still reads top down.
  TreeView_Expand(window->Pane().Handle(), window->Pane().ItemOf(o.chapter2), TVE_COLLAPSE);
  ClickBookmark(o.chapter4);
  ClickBookmark(o.chapter1, {VK_SHIFT});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 5; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.chapter1, o.chapter2, o.partII, o.chapter3, o.chapter4));

  // From the keyboard: Shift+Down moves the caret and the run follows it.
  Keys({VK_DOWN}, {VK_SHIFT});
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 4; }));
  EXPECT_THAT(Model().Selection(), ElementsAre(o.chapter2, o.partII, o.chapter3, o.chapter4));
  Keys({VK_DOWN});
  ASSERT_TRUE(PumpUntil([&] { return Selected({o.partII}); }));
}

TEST_F(SelectionTest, TheCommandOpensTheHiddenPaneBeforeItsDialogAndCancelIsReported) {
  Open();
  ClickBookmark(outline.chapter2);
  ASSERT_TRUE(PumpUntil([&] { return Selected({outline.chapter2}); }));
  AltKeys('V', {'B'});  // View > Bookmarks hides the pane
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window->Pane().Handle()); }));
  EXPECT_FALSE(Model().FindItem("ShowHideBookmarks")->marked);

  const Seen seen = PrintFromMenu(IDCANCEL);
  EXPECT_TRUE(seen.paneShown);
  EXPECT_THAT(seen.text, HasSubstr("1 selected bookmarks"));
  EXPECT_TRUE(Model().FindItem("ShowHideBookmarks")->marked);
  EXPECT_TRUE(Model().Jobs().empty());
  ASSERT_EQ(Said("jobs").size(), 1u);
  EXPECT_EQ(Said("jobs")[0].substr(0, 7), "jobs 0 ");
  EXPECT_EQ(ReportIn(Said("jobs")[0]).answer, "Cancel");
  EXPECT_EQ(window->StatusText(1), "No jobs");
}

}  // namespace
