// The one line that says what a selection prints, with the pages printed
// more than once named.
#include <gtest/gtest.h>

#include "exchange/selection_summary.h"

namespace {

using sheafexchange::AloneRange;
using sheafexchange::PrintedJob;

// The summary's jobs count from 0 with both ends included, so {11, 26} becomes first 10 and last
// 25.
std::vector<PrintedJob> Jobs(std::vector<std::pair<int, int>> spans) {  // from 1, as people read them
  std::vector<PrintedJob> jobs;
  for (auto [a, b] : spans) {
    PrintedJob j;
    j.first = a - 1;
    j.last = b - 1;
    jobs.push_back(j);
  }
  return jobs;
}

// The selected count stands apart from the spans because a selection may print fewer jobs than it
// has entries, as in "5 selected: 4 jobs". Empty labels leave out the names in parentheses.
struct SummaryCase {
  const char* what;
  size_t selected;
  std::vector<std::pair<int, int>> spans;
  std::vector<std::string> labels;
  const char* line;
};

TEST(SelectionSummary, SaysJobsPagesAndRepeats) {
  // The label at index 0 belongs to page 1, so page 5 is labelled "1".
  const std::vector<std::string> roman = {"i", "ii", "iii", "iv", "1", "2", "3", "4"};
  // The page total adds up the jobs' lengths, repeats included: for parent and child, 16 + 4 + 11
  // + 10 = 41. In the chained case pages 4-6 are shared by the first two jobs and 7-9 by the last
  // two; both are printed twice and touch, so they become 4-9. Three repeats at most are named,
  // and the rest are counted.
  const std::vector<SummaryCase> cases = {
      {"nothing printed", 2, {}, {}, "2 selected: no jobs"},
      {"one job, one page", 1, {{7, 7}}, {}, "1 selected: 1 job, 1 page"},
      {"apart", 2, {{1, 4}, {6, 9}}, {}, "2 selected: 2 jobs, 8 pages"},
      {"touching, not overlapping", 2, {{1, 4}, {5, 9}}, {}, "2 selected: 2 jobs, 9 pages"},
      {"parent and child",
       5,
       {{11, 26}, {12, 15}, {30, 40}, {41, 50}},
       {},
       "5 selected: 4 jobs, 41 pages; pages 12-15 twice"},
      {"one page twice", 2, {{1, 5}, {5, 8}}, {}, "2 selected: 2 jobs, 9 pages; page 5 twice"},
      {"same job twice, order kept out", 2, {{3, 4}, {3, 4}}, {}, "2 selected: 2 jobs, 4 pages; pages 3-4 twice"},
      {"chained overlaps merge where the count holds",
       3,
       {{1, 6}, {4, 9}, {7, 12}},
       {},
       "3 selected: 3 jobs, 18 pages; pages 4-9 twice"},
      {"labels name the repeats", 2, {{1, 3}, {2, 6}}, roman, "2 selected: 2 jobs, 8 pages; pages 2-3 (ii-iii) twice"},
      {"a label on one page", 2, {{4, 5}, {5, 6}}, roman, "2 selected: 2 jobs, 4 pages; page 5 (1) twice"},
      {"more repeats than named",
       10,
       {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {10, 11}, {11, 12}, {13, 14}, {14, 15}},
       {},
       "10 selected: 10 jobs, 20 pages; page 2 twice, page 5 twice, page 8 twice and 2 more ranges more than once"},
      {"one more",
       8,
       {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {7, 8}, {8, 9}, {10, 11}, {11, 12}},
       {},
       "8 selected: 8 jobs, 16 pages; page 2 twice, page 5 twice, page 8 twice and 1 more range more than once"},
  };
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(sheafexchange::SelectionSummary(c.selected, Jobs(c.spans), c.labels), c.line) << c.what;
  }
}

TEST(SelectionSummary, CountsEachDepthOfNesting) {
  // 10 + 5 + 2 = 17 pages. Page 2 lies in two jobs, pages 3-4 in three and pages 5-6 in two again;
  // the ranges on either side have the same count but do not touch, so they stay apart.
  EXPECT_EQ(sheafexchange::SelectionSummary(3, Jobs({{1, 10}, {2, 6}, {3, 4}}), {}),
            "3 selected: 3 jobs, 17 pages; page 2 twice, pages 3-4 3 times, pages 5-6 twice");
}

TEST(SelectionSummary, ManyOverlappingJobsStayOneRange) {
  // The same chapter selected through many bookmarks: one range, the full count.
  std::vector<std::pair<int, int>> spans(708, {100, 120});
  // 21 pages in each of 708 jobs make 14868.
  EXPECT_EQ(sheafexchange::SelectionSummary(708, Jobs(spans), {}),
            "708 selected: 708 jobs, 14868 pages; pages 100-120 708 times");
}

TEST(AloneSummary, SaysThePagesOrNothing) {
  const std::vector<std::string> roman = {"i", "ii", "iii", "iv", "1"};
  // The range counts from 0 and the text from 1: {3, 3} is page 4, whose label is at index 3. {-1,
  // -1} stands for no pages.
  EXPECT_EQ(sheafexchange::AloneSummary(AloneRange{10, 25}, {}), "pages 11-26");
  EXPECT_EQ(sheafexchange::AloneSummary(AloneRange{3, 3}, roman), "page 4 (iv)");
  EXPECT_EQ(sheafexchange::AloneSummary(AloneRange{0, 1}, roman), "pages 1-2 (i-ii)");
  EXPECT_EQ(sheafexchange::AloneSummary(AloneRange{-1, -1}, {}), "prints nothing");
}

}  // namespace
