// --list: each bookmark's position, where it leads, what it prints alone
// (worked out by the real host, --alone) and its title, escaped.
#include <map>
#include <sstream>

#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// Lists several PDFs with the front and checks the text that comes out. Rows turns a listing into
// Listed records keyed by bookmark position, and most checks compare those records or their
// fields. The titles test reads the raw output instead, since line breaks and control bytes are
// what it is about.
class ListTest : public FrontTest {};

// A listing's rows by position, cut at the header's columns; the title
// keeps its indentation.
struct Listed {
  std::string leadsTo, alone, title;
  bool operator==(const Listed& o) const { return leadsTo == o.leadsTo && alone == o.alone && title == o.title; }
};
// GoogleTest prints a Listed through this when a comparison fails; the quotes make a title's
// leading spaces visible.
std::ostream& operator<<(std::ostream& os, const Listed& l) {
  return os << "{" << l.leadsTo << " | " << l.alone << " | \"" << l.title << "\"}";
}

// For "  page 9  " a is 2 and b is 7, so 6 characters are kept. With nothing but spaces both are
// npos, and the early return keeps substr from throwing.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Lines before the header are skipped; each later line counts as a row. A repeated position would
// overwrite the earlier row, so the number of rows is worth checking too.
std::map<std::string, Listed> Rows(const std::string& listing) {
  std::istringstream in(listing);
  std::map<std::string, Listed> rows;
  size_t leads = std::string::npos, alone = 0, title = 0;
  for (std::string line; std::getline(in, line);) {
    // While leads is npos the header has not been seen; finding it sets all three column offsets
    // at once.
    if (leads == std::string::npos) {
      if (line.rfind("  position  ", 0) != 0) continue;
      leads = line.find("leads to");
      alone = line.find("printed alone");
      title = line.find("title");
      continue;
    }
    // substr throws when its start is past the end, so a short line is recorded as a failure and
    // skipped. A line exactly title characters long passes, with an empty title.
    if (line.size() < title) {
      ADD_FAILURE() << "a short row: " << line;
      continue;
    }
    rows[Trimmed(line.substr(0, leads))] = {Trimmed(line.substr(leads, alone - leads)),
                                            Trimmed(line.substr(alone, title - alone)), line.substr(title)};
  }
  EXPECT_NE(leads, std::string::npos) << "no header in " << listing;
  return rows;
}

TEST_F(ListTest, TheSampleWithPagesMovesAndWhatEachPrintsAlone) {
  const RunResult r = Run({kSample, "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("sample.pdf: 20 pages, 11 bookmarks\n"));
  const std::map<std::string, Listed> rows = Rows(r.out);
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows.at("1"), (Listed{"page 1", "pages 1-12", "Part I"}));
  EXPECT_EQ(rows.at("1.2.2"), (Listed{"page 9", "pages 9-12", "    Section 2.2"}));  // up to Part II
  EXPECT_EQ(rows.at("2.1"), (Listed{"page 14", "page 14", "  Chapter 3"}));
  // Chapter 5 leads to page 12, before Chapter 3's page 14, though it comes later in the outline:
  // positions follow the outline, not the pages.
  EXPECT_EQ(rows.at("2.3"), (Listed{"page 12", "pages 12-15", "  Chapter 5"}));
  // A bookmark that leads nowhere still prints something alone: here, all 20 pages.
  EXPECT_EQ(rows.at("3.1"), (Listed{"nowhere", "pages 1-20", "  Web site"}));
  EXPECT_FALSE(Exists("sheafcast-jobs"));
}

TEST_F(ListTest, RelativeMovesAndActionsThatLeadNowhere) {
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"named-first-page", "first page"},   {"named-last-page", "last page"}, {"named-next-page", "next page"},
      {"named-prev-page", "previous page"}, {"action-uri", "nowhere"},        {"dest-page-index", "page 4"}};
  for (const auto& [fixture, leadsTo] : kinds) {
    SCOPED_TRACE(fixture);
    const RunResult r = Run({WriteFixture(fixture, scratch / (fixture + ".pdf")), "--list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::map<std::string, Listed> rows = Rows(r.out);
    ASSERT_EQ(rows.count("2"), 1u) << r.out;
    EXPECT_EQ(rows.at("2").leadsTo, leadsTo);
    EXPECT_EQ(rows.at("2").title, "Target");
    EXPECT_THAT(rows.at("2").alone, ::testing::MatchesRegex("pages? [0-9]+(-[0-9]+)?|nothing"));
  }
}

TEST_F(ListTest, TitlesAreShownEscapedOneBookmarkALine) {
  const RunResult r = Run({WriteFixture("titles", scratch / "titles.pdf"), "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Line\\nbreak\\rreturn\n"));
  EXPECT_THAT(r.out, HasSubstr("and\\ttab\n"));
  // Where char is signed, bytes from 0x80 up are negative; without the cast, UTF-8 titles would
  // fail this check.
  for (char c : r.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST_F(ListTest, WorksForADocumentThatMayNotBePrinted) {
  const RunResult r = Run({WriteFixture("no-print", scratch / "no-print.pdf"), "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("printing is not allowed for this document"));
  EXPECT_EQ(Rows(r.out).at("1"), (Listed{"page 2", "pages 2-3", "Chapter 1"}));
}

}  // namespace
}  // namespace clitest
