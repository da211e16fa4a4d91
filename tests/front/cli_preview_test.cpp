// A dry run ends with the line that sums up what the selection prints, pages
// printed more than once named; --json carries the same line.
#include <nlohmann/json.hpp>

#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::EndsWith;

// Part (p1) holds Intro (p2) and Body (p3); Tail (p6); 8 pages. Part prints
// 1-5, Intro 2, Body 3-5 (up to Part's next sibling), Tail 6-8.
const std::vector<Mark> kNested = {{-1, "Part", 1}, {0, "Intro", 2}, {0, "Body", 3}, {-1, "Tail", 6}};

class PreviewTest : public FrontTest {
 protected:
  std::string Nested() { return WriteTree(scratch / "nested.pdf", 8, kNested); }
};

TEST_F(PreviewTest, DryRunSumsUpTheSelectionAfterTheJobs) {
  const std::string pdf = Nested();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--all"}, "4 selected: 4 jobs, 12 pages; pages 2-5 twice"},
      {{"-s", "2", "-s", "1.1"}, "2 selected: 2 jobs, 4 pages"},
  };
  for (const auto& [selection, line] : cases) {
    std::vector<std::string> args = {pdf, "--yes", "--dry-run", "--out", out};
    args.insert(args.end(), selection.begin(), selection.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, EndsWith("\n" + line + "\n")) << r.out;

    args.push_back("--json");
    const RunResult json = Run(args);
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out).at("summary"), line);
  }
  EXPECT_FALSE(Exists(out));
}

TEST_F(PreviewTest, ARealRunHasNoSummaryLine) {
  const RunResult r = Run({Nested(), "--all", "--yes", "--json", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out).at("summary").is_null());
}

}  // namespace
}  // namespace clitest
