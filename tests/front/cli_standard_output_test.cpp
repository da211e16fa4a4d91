// What the front writes where, as scripts rely on: results on standard
// output, the host's lines on standard error cut to a readable length, -q
// leaving only results and errors, "-" reading the PDF from standard input,
// --version naming every part.
#include <regex>
#include <sstream>

#include "cli_front_test.h"
#include "front/report/host_line.h"
#include "sheafcast_version.h"

namespace {

using namespace clitest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class StandardOutputTest : public FrontTest {};

// Empty lines are kept, unlike in ErrLines: "a\n\nb\n" gives three. A stray blank line in the
// output thus changes the count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(StandardOutputTest, VersionNamesTheProgramHostModuleAndLibraries) {
  const RunResult r = Run({"--version"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // An assertion, not an expectation, because the checks below index up to lines[4].
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "sheafcast " SHEAFCAST_VERSION);
  EXPECT_EQ(lines[1], "host: sheafhost.exe " SHEAFCAST_VERSION ", in " SHEAFCAST_BIN_DIR);
  EXPECT_EQ(lines[2], "module: Sheafcast.api " SHEAFCAST_VERSION);
  // The libraries' versions depend on the machine, so only their form is checked, while the
  // program's own parts must match the build's version exactly. MatchesRegex must fit the whole
  // line.
  EXPECT_THAT(lines[3],
              ::testing::MatchesRegex("libraries: libqpdf [0-9.]+, libcups [0-9.]+, RE2 libre2\\.so\\.[0-9.]+"));
  EXPECT_THAT(lines[4], StartsWith("wine: wine-"));
  EXPECT_EQ(r.err, "");
  ExpectRefused(Run({"--version", kSample}), "--version takes no PDF file");
}

TEST_F(StandardOutputTest, TheHostsLinesGoToStandardErrorAndQuietDropsThem) {
  const RunResult loud = Run({kSample, "-s", "1", "--yes", "--out", out});
  ASSERT_EQ(loud.code, 0) << loud.err;
  EXPECT_THAT(loud.err, HasSubstr("Selected: 1"));
  EXPECT_THAT(loud.err, HasSubstr("-> OK"));
  EXPECT_THAT(loud.out, ::testing::Not(HasSubstr("Selected:")));
  EXPECT_THAT(loud.out, HasSubstr("1 job written to"));

  // The same selection into the same folder, so that the two results can be compared word for
  // word; that folder already holds the first run's job, hence --force.
  const RunResult quiet = Run({kSample, "-s", "1", "--yes", "-q", "--force", "--out", out});
  ASSERT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, loud.out);

  // A selection that fails shows that -q still lets the error through, as exactly one line, with
  // nothing on standard output.
  const RunResult refused = Run({kSample, "-s", "9", "--yes", "-q", "--out", scratch / "none"});
  EXPECT_NE(refused.code, 0);
  EXPECT_EQ(refused.ErrLines().size(), 1u) << "errors stay: " << refused.err;
  EXPECT_EQ(refused.out, "");
}

TEST_F(StandardOutputTest, AHostLineOfHundredsOfBookmarksIsCut) {
  // Short titles, and titles long enough that the whole selection would be
  // longer than a line the front reads.
  for (const std::string& padding : {std::string(), std::string(60, 'w')}) {
    std::vector<Mark> marks;
    // The pages go round from 1 to 10, so 300 bookmarks fit a ten-page document: i = 299 is
    // "Chapter 300" on page 10. With the padding, the titles alone come to over 18000 characters.
    for (int i = 0; i < 300; ++i) marks.push_back({-1, "Chapter " + std::to_string(i + 1) + padding, 1 + i % 10});
    const std::string pdf = WriteTree(scratch / "many.pdf", 10, marks);
    const RunResult r = Run({pdf, "--all", "--yes", "--dry-run"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("refused"))) << "the host keeps its lines short";
    bool selected = false;
    for (const std::string& line : Lines(r.err)) {
      // The 32 leaves room for the note on the cut: " ... (" and " more characters)" take 23,
      // which leaves 9 for the digits. Sizes are in bytes, which equal characters for these
      // titles.
      EXPECT_LE(line.size(), sheafcast::kHostLineShown + 32) << line;
      if (line.rfind("Selected: 300", 0) == 0) {
        selected = true;
        EXPECT_THAT(line, ::testing::MatchesRegex(".* \\.\\.\\. \\([0-9]+ more characters\\)"));
      }
    }
    // Without this flag the loop would pass even if the selection line never came.
    EXPECT_TRUE(selected) << r.err;
  }
}

TEST_F(StandardOutputTest, HostLinesAreCutAtACharacter) {
  const std::string shortLine = "Selected: 2 (1, 2)";
  EXPECT_EQ(sheafcast::ShownHostLine(shortLine), shortLine);
  // A line of exactly the limit stays whole; the cut begins with the next character.
  const std::string exact(sheafcast::kHostLineShown, 'x');
  EXPECT_EQ(sheafcast::ShownHostLine(exact), exact);
  // The line is five characters over the limit but more than twice the limit in bytes. Counting
  // bytes would keep half as many letters and report a wrong remainder.
  std::string wide;
  for (size_t i = 0; i < sheafcast::kHostLineShown + 5; ++i) wide += "\xD0\x96";  // Ж, two bytes
  std::string kept;
  for (size_t i = 0; i < sheafcast::kHostLineShown; ++i) kept += "\xD0\x96";
  EXPECT_EQ(sheafcast::ShownHostLine(wide), kept + " ... (5 more characters)");
}

TEST_F(StandardOutputTest, AMinusReadsThePdfFromStandardInput) {
  const RunResult named = Run({kSample, "--list"});
  ASSERT_EQ(named.code, 0) << named.err;
  RunSetup piped;
  piped.inFile = kSample;
  const RunResult listed = Run({"-", "--list"}, piped);
  ASSERT_EQ(listed.code, 0) << listed.err;
  EXPECT_THAT(listed.out, StartsWith("-: 20 pages, 11 bookmarks\n"));
  // The two listings may differ only in the name before the first colon, so the "-" is dropped
  // from one and the path from the other. This needs a sample path without a colon.
  EXPECT_EQ(listed.out.substr(1), named.out.substr(named.out.find(':')));

  // The setup can be used again because each run opens inFile anew and reads it from the start.
  const RunResult jobs = Run({"-", "-s", "Part II/Chapter 5", "--yes", "--out", out}, piped);
  ASSERT_EQ(jobs.code, 0) << jobs.err;
  // The job file takes "stdin" as its document name, not the "-" shown in the listing.
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"stdin-job001-pages12-15.pdf"});

  // Not a PDF: one line, and the copy gone with the run's folder (Run checks TMPDIR).
  const std::string text = scratch / "notes.txt";
  WriteWhole(text, "not a PDF\n");
  RunSetup notPdf;
  notPdf.inFile = text;
  // The job file of the run above is still in the output folder, so the folder's present names are
  // handed to the check.
  ExpectRefused(Run({"-", "--list"}, notPdf), "-: ", NamesIn(out));
}

}  // namespace
