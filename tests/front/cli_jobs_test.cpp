// The front on real PDF files through the real host under Wine: the jobs it
// writes and the pages in each, the dialog's answers, the trace viewer, file
// names of every kind, replacing files.
#include <algorithm>

#include "cli_front_test.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using Jobs = std::vector<std::pair<int, int>>;

std::vector<std::string> Selecting(const std::string& pdf, const std::vector<std::string>& selection,
                                   const std::string& out) {
  std::vector<std::string> args = {pdf, "--yes", "--out", out};
  for (const std::string& s : selection) args.insert(args.end(), {"--select", s});
  return args;
}

class JobsTest : public FrontTest {};

TEST_F(JobsTest, TheSampleAsTheReadmeRunsIt) {
  const RunResult r = Run(Selecting(kSample, {"Part I", "Part I/Chapter 2", "Part II/Chapter 5", "3"}, out));
  // Part I 1-12; Chapter 2 ends where Part I did: skipped; Chapter 5 (a last
  // child) starts on Part I's last page: printed whole; Appendix to the end.
  ExpectJobs(r, {{1, 12}, {12, 15}, {16, 20}});
  EXPECT_THAT(r.err, HasSubstr("Dialog: You are about to print pages attached 4 selected bookmarks. -> OK"));
  EXPECT_THAT(r.out, HasSubstr("3 jobs written to"));
  EXPECT_THAT(NamesIn(out).front(), StartsWith("sample-job001-pages1-12.pdf"));
}

TEST_F(JobsTest, WorkedCasesOfTheSample) {
  const std::vector<std::pair<std::vector<std::string>, Jobs>> cases = {
      {{"Part I/Chapter 2/Section 2.2"}, {{9, 12}}},             // last child of a last child: up to Part II
      {{"1.1"}, {{3, 5}}},                                       // by position
      {{"Part II/Chapter 3"}, {{14, 14}}},                       // next sibling on the same page
      {{"Part II/Chapter 4"}, {{14, 14}}},                       // next sibling on an earlier page
      {{"Appendix/Web site"}, {{1, 20}}},                        // leads nowhere: the view had not moved
      {{"Part II", "Part II/Chapter 3"}, {{13, 15}, {14, 14}}},  // printed again, in the given order
      {{"1.1", "Part I/Chapter 1", "1.1"}, {{3, 5}}},            // selected once, as in a bookmarks pane
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(::testing::PrintToString(cases[i].first));
    const std::string folder = out + std::to_string(i);
    const RunResult r = Run(Selecting(kSample, cases[i].first, folder));
    const std::vector<std::string> files = NamesIn(folder);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(files.size(), cases[i].second.size()) << r.out;
    for (size_t j = 0; j < files.size(); ++j)
      EXPECT_EQ(PageNumbers(folder + "/" + files[j]), Span(cases[i].second[j].first, cases[i].second[j].second));
  }
}

TEST_F(JobsTest, NoSelectionIsThePlugInsAlertAndNoJob) {
  const RunResult r = Run({kSample, "--yes", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Alert: Please select bookmarks to print"));
  EXPECT_THAT(r.out, HasSubstr("0 jobs"));
  EXPECT_FALSE(Exists(out)) << "a run that wrote nothing leaves no folder behind";
}

TEST_F(JobsTest, DecliningTheDialogWritesNothing) {
  const RunResult r = Run({kSample, "-s", "1", "--no", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("-> Cancel"));
  EXPECT_FALSE(Exists(out));
}

// Part I prints 1-12; Chapter 2 then ends where it did and is skipped.
TEST_F(JobsTest, TheTraceViewerReceivesTheRunsLines) {
  const RunResult r = Run({kSample, "-s", "1", "-s", "1.2", "--yes", "--trace", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> traced;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[trace] ", 0) == 0) traced.push_back(line.substr(8));
  EXPECT_EQ(traced,
            (std::vector<std::string>{"ss", "ss2", "ups1", "ups2", "start=0 end=11", "ups4", "ups2", "ups5", "ups6"}));
}

TEST_F(JobsTest, ASmallTreeMadeByTheGenerator) {
  const std::string pdf = WriteTree(scratch / "small.pdf", 6, {{-1, "One", 1}, {0, "One a", 2}, {-1, "Two", 4}});
  ExpectJobs(Run(Selecting(pdf, {"One/One a", "2"}, out)), {{2, 3}, {4, 6}});
  for (const std::string& n : NamesIn(out)) EXPECT_THAT(n, StartsWith("small-job"));
}

TEST_F(JobsTest, TitlesBeyondAsciiAreSelectedByTitle) {
  const std::string pdf = WriteTree(scratch / "unicode.pdf", 4,
                                    {{-1,
                                      "\xC3\x9C"
                                      "ber aus",
                                      1},
                                     {-1, "\xCE\xA9mega", 3}});
  const RunResult r = Run(Selecting(pdf,
                                    {"\xCE\xA9mega",
                                     "\xC3\x9C"
                                     "ber aus"},
                                    out));
  ExpectJobs(r, {{3, 4}, {1, 2}});
  EXPECT_THAT(r.err, HasSubstr("\"\xCE\xA9mega\""));
}

TEST_F(JobsTest, JobsSortInJobOrder) {
  std::vector<Mark> marks;
  std::vector<std::string> selection;
  for (int n = 12; n >= 1; --n) marks.push_back({-1, "B" + std::to_string(n), n});
  for (int i = 1; i <= 12; ++i) selection.push_back(std::to_string(i));
  const RunResult r = Run(Selecting(WriteTree(scratch / "many.pdf", 12, marks), selection, out));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> files = NamesIn(out);
  ASSERT_EQ(files.size(), 12u);
  for (size_t i = 0; i < files.size(); ++i) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "many-job%03zu-", i + 1);
    EXPECT_THAT(files[i], StartsWith(prefix));
  }
  EXPECT_EQ(files.front(), "many-job001-pages12-12.pdf");
}

// Any name Linux allows: after "--" one beginning with "-", and bytes that
// are not UTF-8 (shown escaped, written as they are).
TEST_F(JobsTest, EveryLegalFileName) {
  const std::vector<std::pair<std::string, std::string>> names = {{"-dash.pdf", "-dash"},
                                                                  {"caf\xE9 \x01.pdf", "caf\xE9 \x01"}};
  for (const auto& [name, stem] : names) {
    SCOPED_TRACE(name);
    const std::string folder = scratch / ("out-" + stem);
    const std::string pdf = WriteTree(scratch / name, 4, {{-1, "First", 1}, {-1, "Second", 3}});
    const RunResult r = Run({"--yes", "-s", "2", "--out", folder, "--", pdf});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{stem + "-job001-pages3-4.pdf"});
    EXPECT_EQ(PageNumbers(folder + "/" + stem + "-job001-pages3-4.pdf"), Span(3, 4));
    if (stem != "-dash") {
      EXPECT_THAT(r.out, HasSubstr("caf\\xE9 \\x01-job001-pages3-4.pdf"));
      EXPECT_EQ(r.out.find("\xE9"), std::string::npos) << "the raw byte reached the terminal";
    }
  }
}

// Also what a killed run left: its lock file (no longer held) and its staging folder.
TEST_F(JobsTest, ForceReplacesAJobFileThatIsThere) {
  mkdir(out.c_str(), 0755);
  WriteWhole(out + "/sample-job001-pages3-5.pdf", "old");
  WriteWhole(out + "/unrelated.txt", "kept");
  WriteWhole(out + "/.sheafcast.lock", "");
  mkdir((out + "/.sheafcast-staging-Killed").c_str(), 0700);
  WriteWhole(out + "/.sheafcast-staging-Killed/sample-job001-pages1-2.pdf", "half");
  const RunResult r = Run({kSample, "-s", "1.1", "--yes", "--force", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"sample-job001-pages3-5.pdf", "unrelated.txt"}));
  EXPECT_EQ(PageNumbers(out + "/sample-job001-pages3-5.pdf"), Span(3, 5));
  EXPECT_EQ(ReadWhole(out + "/unrelated.txt"), "kept");
}

TEST_F(JobsTest, ARepairedFileSaysSoOnceAndGoesOn) {
  const std::string pdf = WriteFixture("damaged-xref", scratch / "damaged.pdf");
  const RunResult r = Run({pdf, "-s", "1", "--yes", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = r.FrontLines();
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_THAT(lines[0], StartsWith("sheafcast: " + pdf + ": "));
  EXPECT_EQ(NamesIn(out).size(), 1u);
}

}  // namespace
}  // namespace clitest
