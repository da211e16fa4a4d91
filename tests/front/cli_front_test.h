// What every test of the front program shares: a scratch folder with an
// output folder (not made) and a TMPDIR for the runs, which must be empty
// again after every run.
#pragma once

#include <sys/stat.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "cli_run.h"

namespace clitest {

class FrontTest : public ::testing::Test {
 protected:
  FrontTest() { mkdir(tmp.c_str(), 0700); }

  RunResult Run(const std::vector<std::string>& args, RunSetup setup = {}) {
    setup.env["TMPDIR"] = tmp;
    if (!setup.env.count("XDG_STATE_HOME")) setup.env["XDG_STATE_HOME"] = state;  // the window's recent files
    RunResult r = RunSheafcast(args, setup);
    EXPECT_EQ(NamesIn(tmp), std::vector<std::string>{}) << "the run's temp folder is left";
    return r;
  }

  // The jobs, pages numbered from 1: one file each, holding exactly those pages, in the table.
  void ExpectJobs(const RunResult& r, const std::vector<std::pair<int, int>>& expected) {
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> files = NamesIn(out);
    ASSERT_EQ(files.size(), expected.size()) << ::testing::PrintToString(files) << r.out;
    for (size_t i = 0; i < files.size(); ++i) {
      const auto [first, last] = expected[i];
      const std::string pages = "-pages" + std::to_string(first) + "-" + std::to_string(last) + ".pdf";
      EXPECT_THAT(files[i], ::testing::EndsWith(pages));
      EXPECT_EQ(PageNumbers(out + "/" + files[i]), Span(first, last)) << files[i];
      EXPECT_THAT(r.out, ::testing::ContainsRegex(" " + std::to_string(first) + " +" + std::to_string(last) + " +" +
                                                  std::to_string(last - first + 1) + " +[^ ]*" + pages));
    }
  }

  // One "sheafcast: " line with the message, the last on standard error
  // (the host's lines before it, if it ran), a failing exit, the output
  // folder as it was.
  void ExpectRefused(const RunResult& r, const std::string& message, const std::vector<std::string>& outBefore = {}) {
    EXPECT_NE(r.code, 0);
    const std::vector<std::string> lines = r.FrontLines();
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0], r.ErrLines().back()) << r.err;
    EXPECT_THAT(lines[0], ::testing::StartsWith("sheafcast: "));
    EXPECT_THAT(lines[0], ::testing::HasSubstr(message));
    if (outBefore.empty()) EXPECT_FALSE(Exists(out)) << "the output folder was made";
    else EXPECT_EQ(NamesIn(out), outBefore);
  }

  Scratch scratch;
  const std::string out = scratch / "out";
  const std::string tmp = scratch / "tmp";
  const std::string state = scratch / "state";
};

}  // namespace clitest
