// A host that writes a line far longer than any the front reads (its
// standard output carries the window's requests, exchange/job_lines.h): the
// front refuses it in one line, quoting its beginning, without holding it,
// and goes on with the run.
#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

class HostLinesTest : public FrontTest {};

TEST_F(HostLinesTest, AnOverLongLineIsRefusedWithoutBeingHeld) {
  constexpr long kLineBytes = 256L << 20;
  RunSetup setup;
  setup.env = {
      {"SHEAFCAST_HOST", CLI_STAND_IN_HOST},
      {"CLI_STAND_IN", "long"},
      {"CLI_STAND_IN_LINE_BYTES", std::to_string(kLineBytes)},
      {"CLI_STAND_IN_REPORT", R"({"jobs": [{"first": 0, "last": 1, "psLevel": 2, "binaryOK": 1, "shrinkToFit": 0}],)"
                              R"( "alerts": [], "dialog": "", "answer": "OK"})"}};
  const RunResult r = Run({kSample, "-s", "1", "--yes", "--out", out}, setup);
  ASSERT_EQ(r.code, 0) << r.err.substr(0, 1000);
  const std::vector<std::string> lines = r.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << r.err.substr(0, 1000);
  EXPECT_THAT(lines[0], HasSubstr("sheafcast: the host wrote a line longer than 8192 bytes; it was refused: xxxx"));
  EXPECT_LT(lines[0].size(), 200u) << "the line is quoted cut short";
  // Loosely: far less than the line; a front that held it would take all of it.
  EXPECT_LT(r.maxRssKib, kLineBytes / 1024 / 4) << "peak resident memory, KiB";
  EXPECT_EQ(NamesIn(out).size(), 1u) << "the run went on and wrote its job";
}

}  // namespace
}  // namespace clitest
