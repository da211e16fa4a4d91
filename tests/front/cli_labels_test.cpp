// Page labels where the front shows a page: --list, the job table, --json;
// a label tree it cannot read is one warning, and the run goes on by number.
#include <nlohmann/json.hpp>

#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs the front on a PDF whose page labels change style part-way through, and matches the text
// listing, the job table and the JSON against the same labels. GoogleTest builds a new fixture
// object per test, so the PDF is written afresh before each body runs. The last two tests list
// other inputs: one without labels, one whose label tree cannot be read.
class LabelsTest : public FrontTest {
 protected:
  // The stem "labels" matters: the job files expected below are named after it.
  const std::string pdf = WriteFixture("page-labels", scratch / "labels.pdf");
};

TEST_F(LabelsTest, TheListingShowsALabelWhereItDiffersFromTheNumber) {
  const RunResult r = Run({pdf, "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 1 \\(i\\) +pages 1-3 \\(i-iii\\) +Preface"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 4 \\(IV\\) +pages 4-5 \\(IV-V\\) +Foreword"));
  // The pattern wants only spaces between "page 6" and "pages", so a redundant "(6)" would fail
  // it.
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 6 +pages 6-10 +Chapter 1"));
  // Labels with a hyphen of their own are joined by "to", as "A-1-A-2" would be hard to split;
  // "i-iii" keeps the plain hyphen.
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 11 \\(A-1\\) +pages 11-12 \\(A-1 to A-2\\) +Appendix A"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 13 \\(Z\\) +pages 13-14 \\(Z-AA\\) +Plates"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 16 \\(Index\\) +page 16 \\(Index\\) +Index"));
  EXPECT_EQ(r.ErrLines(), std::vector<std::string>{});
}

TEST_F(LabelsTest, TheJobTableAndTheJsonCarryTheLabels) {
  const RunResult table = Run({pdf, "-s", "Plates", "-s", "Chapter 1", "--yes", "--out", out});
  ASSERT_EQ(table.code, 0) << table.err;
  // Jobs follow the order of the -s options, not the page order: Plates (13-14) is job 1, before
  // Chapter 1 (6-10). File names use page numbers, not labels.
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"labels-job001-pages13-14.pdf", "labels-job002-pages6-10.pdf"}));
  EXPECT_THAT(table.out, ::testing::ContainsRegex("1 +13 \\(Z\\) +14 \\(AA\\) +2 "));
  EXPECT_THAT(table.out, ::testing::ContainsRegex("2 +6 +10 +5 "));

  const RunResult json = Run({pdf, "-s", "Notes", "--yes", "--dry-run", "--json", "--out", out});
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json job = nlohmann::json::parse(json.out).at("jobs").at(0);
  EXPECT_EQ(job.at("first"), 15);
  EXPECT_EQ(job.at("firstLabel"), "a");
  EXPECT_EQ(job.at("lastLabel"), "a");

  const RunResult listing = Run({pdf, "--list", "--json", "-s", "Foreword"});
  ASSERT_EQ(listing.code, 0) << listing.err;
  const nlohmann::json b = nlohmann::json::parse(listing.out).at("bookmarks").at(0);
  EXPECT_EQ(b.at("page"), 4);
  EXPECT_EQ(b.at("label"), "IV");
  EXPECT_EQ(b.at("alone").at("lastLabel"), "V");
}

TEST_F(LabelsTest, WithoutLabelsTheJsonHasNullLabels) {
  const RunResult r = Run({kSample, "--list", "--json", "-s", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json b = nlohmann::json::parse(r.out).at("bookmarks").at(0);
  // at() throws on a missing key, so the label must be present and null, not left out.
  EXPECT_TRUE(b.at("label").is_null());
  EXPECT_TRUE(b.at("alone").at("firstLabel").is_null());
}

TEST_F(LabelsTest, AnUnreadableTreeIsOneWarningAndNumbers) {
  const std::string bad = WriteFixture("page-labels-bad-style", scratch / "bad.pdf");
  const RunResult r = Run({bad, "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = r.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_THAT(lines[0], HasSubstr("sheafcast: " + bad + ": page labels not read"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("page 4 +pages 4-5 +Foreword"));
  EXPECT_THAT(r.out, Not(HasSubstr("(")));
}

}  // namespace
}  // namespace clitest
