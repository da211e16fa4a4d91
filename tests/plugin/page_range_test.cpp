// A bookmark's page range, as the module resolves it by performing actions:
// one bookmark selected, the command confirmed, the one job it prints.
#include <gmock/gmock.h>

#include "test_support.h"

using ::testing::ElementsAre;

namespace {

class PageRangeTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Load();
    tree = OpenWorkedExample(*host);
  }
  // The range printed for `bookmark` alone, and the page the view is left on.
  std::pair<int, int> RangeOf(int bookmark, int* viewLeftOn = nullptr) {
    host->Viewer().Select({bookmark});
    host->Log().Clear();
    const sheafhost::CommandOutcome outcome = sheafhost::RunPrintCommand(*host);
    EXPECT_EQ(outcome.jobs.size(), 1u);
    if (viewLeftOn) *viewLeftOn = host->Viewer().CurrentPage();
    if (outcome.jobs.empty()) return {-99, -99};
    return {outcome.jobs[0].first, outcome.jobs[0].last};
  }
  WorkedExample tree;
};

struct RangeCase {
  const char* bookmark;
  int first, last, viewLeftOn;
};

TEST_F(PageRangeTest, WorkedExample) {
  const RangeCase cases[] = {
      {"A", 0, 11, 12},    // next sibling B
      {"A1", 2, 4, 5},     // next sibling A2
      {"A2", 5, 11, 12},   // a last child: its parent's next sibling B
      {"A2a", 6, 7, 8},    // next sibling A2b
      {"A2b", 8, 11, 12},  // last child of a last child: its grandparent's next sibling B
      {"B1", 13, 13, 13},  // next sibling on the same page
      {"B2", 13, 13, 11},  // next sibling on an earlier page
      {"B3", 11, 14, 15},  // parent's next sibling C
      {"C", 15, 19, 15},   // the last at the top level
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.bookmark);
    const int index = host->Viewer().IndexOfTitle(c.bookmark);
    host->Viewer().SetCurrentPage(3);  // wherever the user left the view
    int view = -1;
    EXPECT_EQ(RangeOf(index, &view), std::make_pair(c.first, c.last));
    EXPECT_EQ(view, c.viewLeftOn);
  }
}

TEST_F(PageRangeTest, ALastChildClimbsToItsParentsNextSibling) {
  RangeOf(tree.A2);
  EXPECT_THAT(
      host->Log().Ops({"PDBookmarkGetAction", "AVDocPerformAction", "AVPageViewGetPageNum", "PDBookmarkGetNext",
                       "PDBookmarkGetParent", "PDBookmarkIsValid", "AVDocGetPDDoc", "PDDocGetNumPages"}),
      ElementsAre("PDBookmarkGetAction(bm2)", "AVDocPerformAction(doc, action2)", "AVPageViewGetPageNum(pageView)",
                  "PDBookmarkGetNext(bm2)", "PDBookmarkIsValid(none)", "PDBookmarkGetParent(bm2)",
                  "PDBookmarkIsValid(bm0)", "PDBookmarkGetNext(bm0)", "PDBookmarkIsValid(bm5)",
                  "PDBookmarkGetAction(bm5)", "AVDocPerformAction(doc, action5)", "AVPageViewGetPageNum(pageView)"));
}

TEST_F(PageRangeTest, ALastChildOfALastChildClimbsUntilAnAncestorHasANextSibling) {
  EXPECT_EQ(RangeOf(tree.A2b), std::make_pair(8, 11));
  EXPECT_THAT(host->Log().Ops({"PDBookmarkGetAction", "AVDocPerformAction", "PDBookmarkGetNext", "PDBookmarkGetParent",
                               "PDBookmarkIsValid", "AVDocGetPDDoc", "PDDocGetNumPages"}),
              ElementsAre("PDBookmarkGetAction(bm4)", "AVDocPerformAction(doc, action4)", "PDBookmarkGetNext(bm4)",
                          "PDBookmarkIsValid(none)", "PDBookmarkGetParent(bm4)", "PDBookmarkIsValid(bm2)",
                          "PDBookmarkGetNext(bm2)", "PDBookmarkIsValid(none)", "PDBookmarkGetParent(bm2)",
                          "PDBookmarkIsValid(bm0)", "PDBookmarkGetNext(bm0)", "PDBookmarkIsValid(bm5)",
                          "PDBookmarkGetAction(bm5)", "AVDocPerformAction(doc, action5)"));
}

// Chains of last children, each one level below the one before, as manuals
// nest a last section in a last subsection of a chapter.
struct ChainCase {
  const char* name;
  const char* under;  // the top-level bookmark the chain hangs from
  int levels;
  int first, last, viewLeftOn, actions;
};

TEST_F(PageRangeTest, DeepLastChildrenEndBeforeTheNextSectionOfAnyAncestor) {
  const ChainCase cases[] = {
      {"five levels under B, which C follows", "B", 5, 14, 14, 15, 2},
      {"the deepest bookmark of the tree, under the last top-level C", "C", 5, 17, 19, 17, 1},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    int parent = host->Viewer().IndexOfTitle(c.under);
    // B's and C's existing children come first, so each link is a last child.
    while (!host->Viewer().BookmarkAt(parent).children.empty())
      parent = host->Viewer().BookmarkAt(parent).children.back();
    int deepest = parent;
    for (int level = 0; level < c.levels; ++level)
      deepest = host->Viewer().AddBookmark(std::string(c.under) + "-deep" + std::to_string(level), c.first, deepest);
    host->Viewer().SetCurrentPage(3);
    int view = -1;
    EXPECT_EQ(RangeOf(deepest, &view), std::make_pair(c.first, c.last));
    EXPECT_EQ(view, c.viewLeftOn);
    EXPECT_EQ(host->Log().CountOf("AVDocPerformAction"), size_t(c.actions));
  }
}

TEST_F(PageRangeTest, AParentChainThatNeverEndsStopsTheClimb) {
  // A misbehaving host: a top-level bookmark is its own parent, for ever.
  host->Switches().parentChainLoops = true;
  EXPECT_EQ(RangeOf(tree.C), std::make_pair(15, 19));
  const size_t climbed = host->Log().CountOf("PDBookmarkGetParent");
  EXPECT_GT(climbed, 1u);
  EXPECT_LE(climbed, 10000u);
  EXPECT_EQ(host->Log().CountOf("AVDocPerformAction"), 1u);
}

TEST_F(PageRangeTest, WithoutAFollowingBookmarkTheRangeRunsToTheLastPageAndOneActionIsPerformed) {
  RangeOf(tree.C);
  EXPECT_EQ(host->Log().CountOf("AVDocPerformAction"), 1u);
  EXPECT_THAT(host->Log().Ops({"AVDocGetPDDoc", "PDDocGetNumPages"}),
              ElementsAre("AVDocGetPDDoc(doc)", "PDDocGetNumPages(pdDoc)"));
}

TEST_F(PageRangeTest, NoDocumentBehindTheViewGivesOnePageAndNoPageCountIsAsked) {
  host->Switches().hasPDDoc = false;
  EXPECT_EQ(RangeOf(tree.C), std::make_pair(15, 15));
  EXPECT_EQ(host->Log().CountOf("PDDocGetNumPages"), 0u);
}

TEST_F(PageRangeTest, APageCountOf0GivesOnePage) {
  host->Viewer().SetPageCount(0);
  EXPECT_EQ(RangeOf(tree.C), std::make_pair(15, 15));
}

TEST_F(PageRangeTest, TheClampIsSigned) {
  // A following bookmark on page 0 makes last -1 before the clamp.
  const int x = host->Viewer().AddBookmark("X", 5);
  host->Viewer().AddBookmark("Y", 0);
  EXPECT_EQ(RangeOf(x), std::make_pair(5, 5));
}

TEST_F(PageRangeTest, AnActionThatLeadsNowhereTakesThePageTheViewShows) {
  const int nowhere = host->Viewer().AddBookmark("link elsewhere", -1, tree.C);  // C's only child
  host->Viewer().SetCurrentPage(17);
  EXPECT_EQ(RangeOf(nowhere), std::make_pair(17, 19));
  // ...and as a following bookmark it leaves the view on first's page.
  const int d = host->Viewer().AddBookmark("D", 4);
  host->Viewer().AddBookmark("no action", -1);
  EXPECT_EQ(RangeOf(d), std::make_pair(4, 4));
}

// Bookmarks whose actions move the view relative to where it is: the module
// reads the page after each action, so a range is what those moves make it.
struct MoveCase {
  const char* name;
  std::vector<std::pair<sheafhost::ViewMove, int>> topLevel;  // each bookmark's action (and page for GoToPage)
  int selected;                                               // index among them
  int first, last, viewLeftOn;                                // the view starts on page 3 of 20
};

TEST(PageRangeMoves, RangesFollowTheViewsMoves) {
  using M = sheafhost::ViewMove;
  const MoveCase cases[] = {
      {"a next-page bookmark after a go-to ends the range on its page",
       {{M::GoToPage, 4}, {M::NextPage, 0}},
       0,
       4,
       4,
       5},
      {"a next-page bookmark moves on from the view it finds", {{M::GoToPage, 4}, {M::NextPage, 0}}, 1, 4, 19, 4},
      {"two next-page bookmarks in a row", {{M::NextPage, 0}, {M::NextPage, 0}}, 0, 4, 4, 5},
      {"a previous-page bookmark after a go-to: one page", {{M::GoToPage, 10}, {M::PrevPage, 0}}, 0, 10, 10, 9},
      {"first page, then a go-to", {{M::FirstPage, 0}, {M::GoToPage, 7}}, 0, 0, 6, 7},
      {"a go-to, then last page", {{M::GoToPage, 7}, {M::LastPage, 0}}, 0, 7, 18, 19},
      {"next page stops at the last page", {{M::GoToPage, 19}, {M::NextPage, 0}}, 0, 19, 19, 19},
      {"previous page stops at the first page", {{M::FirstPage, 0}, {M::PrevPage, 0}}, 0, 0, 0, 0},
      {"last page, then no action", {{M::LastPage, 0}, {M::None, 0}}, 0, 19, 19, 19},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    sheafhost::Host host;
    ASSERT_TRUE(host.LoadModule(ModulePath(), nullptr));
    ASSERT_TRUE(host.RunLoading());
    sheafhost::ViewerModel& v = host.Viewer();
    v.OpenDocument(20);
    for (const auto& [move, page] : c.topLevel) v.AddBookmark("b", move, page, -1);
    v.Select({c.selected});
    v.SetCurrentPage(3);
    const sheafhost::CommandOutcome outcome = sheafhost::RunPrintCommand(host);
    ASSERT_EQ(outcome.jobs.size(), 1u);
    EXPECT_EQ(std::make_pair(outcome.jobs[0].first, outcome.jobs[0].last), std::make_pair(c.first, c.last));
    EXPECT_EQ(v.CurrentPage(), c.viewLeftOn);
  }
}

}  // namespace
