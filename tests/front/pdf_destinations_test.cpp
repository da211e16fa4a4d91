// Where each kind of bookmark destination takes the view.
#include <gtest/gtest.h>

#include "pdf_fixture_dir.h"

namespace {

using sheafexchange::BookmarkEntry;
using sheafexchange::ViewMove;
using sheafpdftest::FixtureDir;
using sheafpdftest::SharedFixtures;
using sheafpdftest::Warnings;

// The page counts from 0 and is meaningful only for GoToPage; the other moves carry -1.
struct DestinationCase {
  const char* fixture;
  ViewMove move;
  int page;
};

// Each fixture's bookmark "Target" leads to the fourth page (index 3) the
// fixture's way; those that lead nowhere leave the view where it is.
const DestinationCase kCases[] = {
    {"dest-page-object", ViewMove::GoToPage, 3},
    {"dest-page-index", ViewMove::GoToPage, 3},
    {"action-goto", ViewMove::GoToPage, 3},
    {"name-in-dests", ViewMove::GoToPage, 3},
    {"name-in-dests-dict", ViewMove::GoToPage, 3},
    {"string-in-name-tree", ViewMove::GoToPage, 3},
    {"string-in-name-tree-dict", ViewMove::GoToPage, 3},
    {"action-next-chain", ViewMove::GoToPage, 3},
    {"action-next-loop", ViewMove::None, -1},
    {"named-first-page", ViewMove::FirstPage, -1},
    {"named-last-page", ViewMove::LastPage, -1},
    {"named-next-page", ViewMove::NextPage, -1},
    {"named-prev-page", ViewMove::PrevPage, -1},
    {"action-gotor", ViewMove::None, -1},
    {"action-uri", ViewMove::None, -1},
    {"action-launch", ViewMove::None, -1},
    {"action-javascript", ViewMove::None, -1},
    {"action-unknown", ViewMove::None, -1},
    {"dest-page-outside-tree", ViewMove::None, -1},
    {"dest-index-outside-tree", ViewMove::None, -1},
    {"name-not-found", ViewMove::None, -1},
    {"dest-null-reference", ViewMove::None, -1},
    {"dest-garbage", ViewMove::None, -1},
};

// The parameterised base goes in through the template, so the cases share one folder just as plain
// tests do.
class DestinationTest : public SharedFixtures<testing::TestWithParam<DestinationCase>> {};

TEST_P(DestinationTest, TargetMovesTheViewAsTheViewerDoes) {
  const DestinationCase& c = GetParam();
  Warnings warnings;
  sheafpdf::PdfDocument doc(dir_->Make(c.fixture), warnings.Sink());
  const std::vector<BookmarkEntry> b = doc.ReadBookmarks(warnings.Sink());
  ASSERT_EQ(b.size(), 2u);
  // "Start" is the control: it leads to the first page in each fixture, so a failure in "Target"
  // alone points to the kind of destination and not to reading the outline.
  EXPECT_EQ(b[0].title, "Start");
  EXPECT_EQ(b[0].move, ViewMove::GoToPage);
  EXPECT_EQ(b[0].page, 0);
  EXPECT_EQ(b[1].title, "Target");
  EXPECT_EQ(b[1].parent, -1);
  EXPECT_EQ(b[1].move, c.move);
  EXPECT_EQ(b[1].page, c.page);
  // A destination that leads nowhere is no damage: it gives ViewMove::None without a warning.
  EXPECT_TRUE(warnings.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DestinationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DestinationCase>& info) {
                           // GoogleTest takes no dashes in a parameter's name, so
                           // "dest-page-object" becomes "dest_page_object". The names must also be
                           // unique, so no fixture may appear in the table twice.
                           std::string name = info.param.fixture;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(MixedManualTest, EveryBookmarkLeadsWhereTheGeneratorPutIt) {
  FixtureDir dir;
  const std::string path = dir.File("mixed.pdf");
  // The generator returns the list it wrote, so the expected values come from the same run as the
  // file and need no second table here.
  const std::vector<BookmarkEntry> expected = sheafpdfgen::WriteMixedManual(path);
  Warnings warnings;
  sheafpdf::PdfDocument doc(path, warnings.Sink());
  EXPECT_EQ(doc.PageCount(), 40);
  const std::vector<BookmarkEntry> b = doc.ReadBookmarks(warnings.Sink());
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(b.size(), expected.size());
  for (size_t i = 0; i < b.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(b[i].title, expected[i].title);
    EXPECT_EQ(b[i].parent, expected[i].parent);
    EXPECT_EQ(b[i].move, expected[i].move);
    EXPECT_EQ(b[i].page, expected[i].page);
  }
  EXPECT_TRUE(warnings.lines.empty());
}

TEST(BigManualTest, PdfTexStyleNamedDestinationsAllResolve) {
  FixtureDir dir;
  const std::string path = dir.File("manual.pdf");
  const int pages = 300, bookmarks = 400;
  sheafpdfgen::WriteManual(path, pages, bookmarks);
  Warnings warnings;
  sheafpdf::PdfDocument doc(path, warnings.Sink());
  ASSERT_EQ(doc.PageCount(), pages);
  const std::vector<BookmarkEntry> b = doc.ReadBookmarks(warnings.Sink());
  ASSERT_EQ(b.size(), size_t(bookmarks));
  int depth3 = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    ASSERT_EQ(b[i].move, ViewMove::GoToPage) << b[i].title;
    // The generator's own formula gives the page for a bookmark's index, and needs the same page
    // and bookmark totals that the file was written with.
    ASSERT_EQ(b[i].page, sheafpdfgen::ManualPage(int(i), pages, bookmarks)) << b[i].title;
    // Counts the bookmarks that have a grandparent. The first test keeps a top-level entry's -1
    // from being used as an index.
    if (b[i].parent >= 0 && b[size_t(b[i].parent)].parent >= 0) ++depth3;
  }
  // Without a third level the loop above would prove nothing about deep nesting, so the manual
  // must have one.
  EXPECT_GT(depth3, 0);
  // A fixed value, independent of the generator's formula: the second entry is a section under the
  // first.
  EXPECT_EQ(b[1].title, "1.1 Section");
  EXPECT_EQ(b[1].parent, 0);
  EXPECT_TRUE(warnings.lines.empty());
}

}  // namespace
