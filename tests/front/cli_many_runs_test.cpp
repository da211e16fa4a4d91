// Many scripted runs at once on one Wine prefix and its warm server, as
// people run the front from GNU parallel or a batch queue: none waits on
// another, each answers its own dialog, each trace viewer hears its own run
// (their lines tell the runs apart: each job's "start=... end=...").
#include <sstream>
#include <thread>

#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

constexpr int kRunsAtOnce = 8;
constexpr int kRounds = 25;

// One run of a round: what it selects, how it answers, and what it must leave.
struct ManyRunCase {
  std::vector<std::string> args;  // after the file, before --out
  std::vector<std::pair<int, int>> jobs;
  bool traced;
};

const ManyRunCase kCases[kRunsAtOnce] = {
    {{"-s", "1", "--yes"}, {{1, 12}}, false},
    {{"-s", "2", "--yes"}, {{13, 15}}, false},
    {{"-s", "1.1", "--yes"}, {{3, 5}}, false},
    {{"-s", "3", "--yes", "--trace"}, {{16, 20}}, true},
    {{"-s", "1", "--no"}, {}, false},
    {{"-s", "2.1", "--yes"}, {{14, 14}}, false},
    {{"-s", "1", "-s", "1.2", "--yes", "--trace"}, {{1, 12}}, true},
    {{"-s", "2", "-s", "3", "--yes"}, {{13, 15}, {16, 20}}, false},
};

// The module drops a line its viewer does not take within its bound (a busy
// machine), so a run's trace is its own lines in order, perhaps not all.
bool InOrderWithin(const std::vector<std::string>& lines, const std::vector<std::string>& all) {
  size_t at = 0;
  for (const std::string& line : lines) {
    while (at < all.size() && all[at] != line) ++at;
    if (at == all.size()) return false;
    ++at;
  }
  return true;
}

std::vector<std::string> TraceLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[trace] ", 0) == 0) lines.push_back(line.substr(8));
  return lines;
}

TEST(ManyRunsTest, EightScriptedRunsAtOnceOnOnePrefixEachDoTheirOwn) {
  Scratch scratch;
  // The trace of "-s 3" alone, and of "-s 1 -s 1.2" (Chapter 2 ends where Part I did: skipped).
  const std::vector<std::string> kTraceOf3 = {"ss", "ss2", "ups1", "ups2", "start=15 end=19", "ups4", "ups5", "ups6"};
  const std::vector<std::string> kTraceOf1And12 = {"ss",   "ss2",  "ups1", "ups2", "start=0 end=11",
                                                   "ups4", "ups2", "ups5", "ups6"};
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    RunResult results[kRunsAtOnce];
    std::vector<std::thread> runs;
    for (int i = 0; i < kRunsAtOnce; ++i) {
      runs.emplace_back([&, i] {
        const std::string name = std::to_string(round) + "-" + std::to_string(i);
        const std::string tmp = scratch / ("tmp" + name);
        mkdir(tmp.c_str(), 0700);
        std::vector<std::string> args = {kSample};
        args.insert(args.end(), kCases[i].args.begin(), kCases[i].args.end());
        // A run that sticks ends here, well before the suite's own limit.
        args.insert(args.end(), {"--timeout", "90", "--out", scratch / ("out" + name)});
        RunSetup setup;
        setup.env["TMPDIR"] = tmp;
        results[i] = RunSheafcast(args, setup);
      });
    }
    for (std::thread& t : runs) t.join();
    for (int i = 0; i < kRunsAtOnce; ++i) {
      SCOPED_TRACE("run " + std::to_string(i) + ": " + ::testing::PrintToString(kCases[i].args));
      const RunResult& r = results[i];
      const std::string name = std::to_string(round) + "-" + std::to_string(i);
      const std::string out = scratch / ("out" + name);
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_THAT(r.err, HasSubstr(kCases[i].jobs.empty() ? "-> Cancel" : "-> OK"));  // the host's lines
      const std::vector<std::string> files = NamesIn(out);
      ASSERT_EQ(files.size(), kCases[i].jobs.size()) << r.out;
      for (size_t j = 0; j < files.size(); ++j)
        EXPECT_EQ(PageNumbers(out + "/" + files[j]), Span(kCases[i].jobs[j].first, kCases[i].jobs[j].second));
      if (kCases[i].traced) {
        const std::vector<std::string> traced = TraceLines(r.err);
        EXPECT_TRUE(InOrderWithin(traced, kCases[i].args[1] == "3" ? kTraceOf3 : kTraceOf1And12))
            << ::testing::PrintToString(traced);
      }
      EXPECT_EQ(NamesIn(scratch / ("tmp" + name)), std::vector<std::string>{}) << "the run's temp folder is left";
    }
  }
}

}  // namespace
}  // namespace clitest
