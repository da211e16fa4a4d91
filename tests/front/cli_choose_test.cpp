// Choosing beyond --select, end to end through the real host under Wine:
// --level, --match and --all in the order given, --list of what they select,
// --name title from the bookmark each job came from (hostile titles made
// safe files inside --out), --dry-run writing nothing, --json parsed back.
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <tuple>

#include "cli_front_test.h"

namespace clitest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Positions = std::vector<std::string>;

// A manual of three levels with titles beyond ASCII, one page per bookmark.
//   1 Введение (p1)   1.1 Обзор (p2)   1.1.1 Детали (p3)
//   2 Übersicht (p4)  2.1 Kapitel Ä (p5)   2.2 Kapitel B (p6)   2.2.1 Anhang (p7)
//   3 Chapter Three (p8), the document has 9 pages
const std::vector<Mark> kManual = {{-1, "\xD0\x92\xD0\xB2\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5", 1},
                                   {0, "\xD0\x9E\xD0\xB1\xD0\xB7\xD0\xBE\xD1\x80", 2},
                                   {1, "\xD0\x94\xD0\xB5\xD1\x82\xD0\xB0\xD0\xBB\xD0\xB8", 3},
                                   {-1,
                                    "\xC3\x9C"
                                    "bersicht",
                                    4},
                                   {3, "Kapitel \xC3\x84", 5},
                                   {3, "Kapitel B", 6},
                                   {5, "Anhang", 7},
                                   {-1, "Chapter Three", 8}};
// The first title of the manual with its capital replaced by the small letter, so it can match
// only when case is ignored.
const char kIntroLower[] = "\xD0\xB2\xD0\xB2\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5";  // введение

// Gives each test the manual above, written into its own scratch folder, and a way to read back
// which bookmarks the host says it selected.
class ChooseTest : public FrontTest {
 protected:
  // The document has one page more than there are bookmarks, so the last chapter covers pages 8 to
  // 9 and shows that a range runs to the end of the document.
  std::string Manual() { return WriteTree(scratch / "manual.pdf", 9, kManual); }

  // The positions on the host's "Selected:" line, in selection order.
  static Positions SelectedIn(const std::string& text) {
    std::smatch line;
    // Without such a line the result is a text that equals no expected position, so the comparison
    // fails and says why.
    if (!std::regex_search(text, line, std::regex("Selected: [0-9]+([^\n]*)"))) return {"no Selected: line"};
    Positions positions;
    // A copy is needed because the iterators below point into this string and must not outlive it.
    const std::string items = line[1];
    // A position counts only between a separator and the opening quote of its title, so the number
    // of selected bookmarks at the start of the line is not taken for one.
    const std::regex item("(?:- |, )([0-9]+(?:\\.[0-9]+)*) \"");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), item); it != std::sregex_iterator(); ++it)
      positions.push_back((*it)[1]);
    return positions;
  }
};

// One row per behaviour, through the host; the full table of cases runs
// natively in choose_selection_test.
TEST_F(ChooseTest, SelectionOptionsInTheOrderGiven) {
  const std::string pdf = Manual();
  const std::vector<std::pair<std::vector<std::string>, Positions>> cases = {
      {{"--level", "2"}, {"1.1", "2.1", "2.2"}},
      {{"--match", "^Kapitel .$"}, {"2.1", "2.2"}},        // "." is one character, "Ä" too
      {{"--match", kIntroLower, "--ignore-case"}, {"1"}},  // case beyond ASCII
      {{"-s", "3", "--level", "1"}, {"3", "1", "2"}},      // a bookmark selected again keeps its place
      {{"-s", "Chapter Three", "--all"}, {"3", "1", "1.1", "1.1.1", "2", "2.1", "2.2", "2.2.1"}},
  };
  for (const auto& [options, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(options));
    // --no answers the dialog, so no display is needed. The selection is reported before the
    // answer matters, and a declined run still exits with 0.
    std::vector<std::string> args = {pdf, "--no", "--dry-run"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(SelectedIn(r.err), expected) << r.err;
  }
  // These runs name no --out, so the check is for a folder of this name in the current directory.
  EXPECT_FALSE(Exists("sheafcast-jobs"));
}

TEST_F(ChooseTest, AnOptionThatSelectsNothingIsRefusedByName) {
  const std::string pdf = Manual();
  // The second row shows that one option selecting something does not excuse another that selects
  // nothing.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--match", "^Nothing here$"}, "--match \"^Nothing here$\" selects no bookmark"},
      {{"-s", "1", "--match", "\xD0\x96"}, "--match \"\xD0\x96\" selects no bookmark"},
      {{"--level", "4"}, "--level 4 selects no bookmark (the deepest level is 3)"},
      {{"--level", "0"}, "--level 0: give a level from 1"},
      {{"--match", "(unclosed"}, "--match"},
  };
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    std::vector<std::string> args = {pdf, "--yes", "--out", out};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 2);
    ExpectRefused(r, message);
  }
}

TEST_F(ChooseTest, ListShowsWhatTheOptionsSelectInDocumentOrder) {
  const std::string pdf = Manual();
  // Level 2 gives 1.1, 2.1 and 2.2, and -s adds 3, hence 4 shown out of 8.
  const RunResult text = Run({pdf, "--list", "--level", "2", "-s", "3"});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("9 pages, 8 bookmarks, 4 shown\n"));
  // Kapitel B begins on page 6 and runs to 7, because the next bookmark that is not below it,
  // Chapter Three, begins on 8.
  EXPECT_THAT(text.out, ::testing::ContainsRegex("\n  2\\.2 +page 6 +pages 6-7 +  Kapitel B\n"));
  // Anhang lies below a listed bookmark but on level 3, so listing a parent does not bring in its
  // children.
  EXPECT_EQ(text.out.find("Anhang"), std::string::npos);

  const RunResult r = Run({pdf, "--list", "--json", "--level", "2", "-s", "3"});
  ASSERT_EQ(r.code, 0) << r.err;
  const json listing = json::parse(r.out);  // the whole of standard output
  EXPECT_EQ(listing["version"], 1);
  EXPECT_EQ(listing["pages"], 9);
  EXPECT_EQ(listing["printingAllowed"], true);
  Positions positions;
  for (const json& b : listing["bookmarks"]) positions.push_back(b["position"]);
  EXPECT_EQ(positions, (Positions{"1.1", "2.1", "2.2", "3"}));
  // The index counts the listed bookmarks and not those of the tree, so 1 is position 2.1.
  const json& kapitel = listing["bookmarks"][1];
  EXPECT_EQ(kapitel["title"], "Kapitel \xC3\x84");
  // Depth counts from 1 at the top level, as --level does.
  EXPECT_EQ(kapitel["depth"], 2);
  EXPECT_EQ(kapitel["page"], 5);
  EXPECT_EQ(kapitel["view"], "page");
  // The fixture labels no page: each label is null.
  const json unlabelled = nullptr;
  // The range stops at page 5 because the next sibling starts on 6. Both ends are included, so
  // equal ends make one page.
  EXPECT_EQ(kapitel["alone"],
            (json{{"first", 5}, {"firstLabel", unlabelled}, {"last", 5}, {"lastLabel", unlabelled}, {"pages", 1}}));
  // No bookmark follows Chapter Three, so its range goes on to page 9, the last of the document.
  EXPECT_EQ(listing["bookmarks"][3]["alone"],
            (json{{"first", 8}, {"firstLabel", unlabelled}, {"last", 9}, {"lastLabel", unlabelled}, {"pages", 2}}));
}

TEST_F(ChooseTest, OneFilePerChapterNamedAfterIt) {
  const RunResult r = Run({Manual(), "--level", "1", "--name", "title", "--yes", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  // The number is the job's place in the selection, padded to three digits, which also keeps the
  // names in job order when sorted.
  const std::vector<std::string> files = {"001-" + kManual[0].title + ".pdf", "002-" + kManual[3].title + ".pdf",
                                          "003-Chapter Three.pdf"};
  // Stops the test on a mismatch, since the lines after it open these files.
  ASSERT_EQ(NamesIn(out), files) << r.out;
  // The three ranges join without gap or overlap, 1-3, 4-7 and 8-9, so a chapter takes the pages
  // of everything below it.
  EXPECT_EQ(PageNumbers(out + "/" + files[0]), Span(1, 3));
  EXPECT_EQ(PageNumbers(out + "/" + files[1]), Span(4, 7));
  EXPECT_EQ(PageNumbers(out + "/" + files[2]), Span(8, 9));
}

// Each hostile title is one top-level bookmark on its own page, so job k
// prints page k: a file holding it shows the right bookmark named it.
TEST_F(ChooseTest, HostileTitlesGiveSafeUniqueFilesInsideOut) {
  std::string multibyte;
  // The letter takes two bytes, so 150 of them are three times the 100 bytes that a title may take
  // up in a name.
  for (int i = 0; i < 150; ++i) multibyte += "\xD0\x96";  // 300 bytes
  // The title with a zero byte is built with its length, 8, because a plain literal would end at
  // that byte. The rows cover path separators, dot names, control characters, device names, titles
  // equal or differing only in case, an empty title and a direction override.
  const std::vector<std::string> titles = {"../../escaped",
                                           "a/b\\c",
                                           "..",
                                           ".",
                                           std::string("nul\0byte", 8),
                                           "tab\there\nline",
                                           "\x1B[31mred\x07",
                                           "CON",
                                           "lpt1.txt",
                                           "nul",
                                           multibyte,
                                           "Same",
                                           "Same",
                                           "same",
                                           "",
                                           "-rf",
                                           "dots...",
                                           " spaced  out ",
                                           "\xE2\x80\xAE"
                                           "fdp.exe",
                                           "a:b*c?d\"e<f>g|h"};
  std::vector<Mark> marks;
  // Title i goes on page i + 1, which lets the page inside a file tell which title it came from.
  for (size_t i = 0; i < titles.size(); ++i) marks.push_back({-1, titles[i], int(i) + 1});
  const std::string pdf = WriteTree(scratch / "hostile.pdf", int(titles.size()), marks);
  const RunResult r = Run({pdf, "--all", "--name", "title", "--yes", "--json", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;

  const std::vector<std::string> files = NamesIn(out);
  // If two titles led to one name, a file would be overwritten and the count would fall short.
  // Stopping here also keeps titles[k] below within range.
  ASSERT_EQ(files.size(), titles.size()) << ::testing::PrintToString(files);
  // The scratch folder may hold only the input, the output folder and tmp; a file written beside
  // them would be one name too many.
  EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::string>{"hostile.pdf", "out", "tmp"})) << "a file escaped";
  std::set<std::string> folded;
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string& name = files[k];
    SCOPED_TRACE(::testing::PrintToString(titles[k]));
    // Room for the 20 digits of the largest 64-bit number, the dash and the closing zero.
    char number[24];
    std::snprintf(number, sizeof number, "%03zu-", k + 1);
    EXPECT_THAT(name, StartsWith(number));
    EXPECT_THAT(name, ::testing::EndsWith(".pdf"));
    // Four bytes for the number and dash, at most 100 for the title and four for .pdf, so 108 in
    // all. The long title has to be cut to fit.
    EXPECT_LE(name.size(), 4 + 100 + 4u);
    for (char c : name) {
      // Without the cast, a byte of a character beyond ASCII could be negative where char is
      // signed, and would fail as if it were a control character.
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << name;
      EXPECT_EQ(std::string("/\\:*?\"<>|").find(c), std::string::npos) << name;
    }
    // These three bytes are a single character that makes the text after it display from right to
    // left, so that a name could look as if it ended differently.
    EXPECT_EQ(name.find("\xE2\x80\xAE"), std::string::npos) << "a direction override stays in " << name;
    // Job k + 1 must hold page k + 1 and nothing else, which ties the cleaned name to the bookmark
    // it came from.
    EXPECT_EQ(PageNumbers(out + "/" + name), Span(int(k) + 1, int(k) + 1)) << name;
    std::string lower = name;
    // std::tolower is undefined for negative values other than EOF, hence the cast.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A file system that ignores case would treat such a pair as one file, so names are compared
    // in lower case; insert reports false for one already seen.
    EXPECT_TRUE(folded.insert(lower).second) << "two names differ only in case: " << name;
  }
  // Windows reserves device names even when an extension follows, so the underscore goes before
  // the first dot: lpt1.txt becomes lpt1_.txt.
  EXPECT_EQ(files[7], "008-CON_.pdf");
  EXPECT_EQ(files[8], "009-lpt1_.txt.pdf");
  EXPECT_EQ(files[14], "015-untitled.pdf");

  const json summary = json::parse(r.out);
  ASSERT_EQ(summary["jobs"].size(), titles.size());
  // The summary lists jobs in the same order as the sorted files. All bookmarks are on the top
  // level, so each position is simply k + 1.
  for (size_t k = 0; k < titles.size(); ++k) {
    const json& job = summary["jobs"][k];
    EXPECT_EQ(job["bookmark"]["position"], std::to_string(k + 1));
    // Only the end is compared, because the folder part depends on how the path is shown.
    EXPECT_THAT(job["file"].get<std::string>(), ::testing::EndsWith("/" + files[k]));
  }
}

TEST_F(ChooseTest, DryRunWritesAndLocksNothing) {
  const std::string pdf = Manual();
  const RunResult r = Run({pdf, "--level", "1", "--yes", "--dry-run", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Dialog: You are about to print pages attached 3 selected bookmarks. -> OK"));
  EXPECT_THAT(r.out, HasSubstr("3 jobs would be written to"));
  // Job 2 is Übersicht with everything below it: first page 4, last page 7, 4 pages.
  EXPECT_THAT(r.out, ::testing::ContainsRegex(" 4 +7 +4 +[^ ]*/manual-job002-pages4-7.pdf"));
  EXPECT_FALSE(Exists(out));

  // The second half starts from a folder that exists, where a lock or staging folder left behind
  // would show up beside the kept file.
  mkdir(out.c_str(), 0755);
  WriteWhole(out + "/kept.txt", "kept");
  const RunResult again = Run({pdf, "--all", "--name", "title", "--yes", "--dry-run", "--out", out});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"kept.txt"});
}

TEST_F(ChooseTest, DryRunJsonListsTheJobsForAScript) {
  const RunResult r = Run({Manual(), "--level", "2", "--name", "title", "--yes", "--dry-run", "--json", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Selected: 3")) << "the host's lines go to standard error";
  const json summary = json::parse(r.out);
  EXPECT_EQ(summary["version"], 1);
  EXPECT_EQ(summary["dryRun"], true);
  EXPECT_EQ(summary["answer"], "OK");
  EXPECT_EQ(summary["dialog"], "You are about to print pages attached 3 selected bookmarks.");
  // No --printer was given, so the jobs go to files and the printer is null.
  EXPECT_EQ(summary["printer"], nullptr);
  EXPECT_EQ(summary["alerts"], json::array());
  // Stops here on a wrong count, before the loop reads jobs by index.
  ASSERT_EQ(summary["jobs"].size(), 3u);
  // 1.1 Обзор has no next sibling: up to Übersicht; 2.1 to 2.2; 2.2 to the end of its parent's: Chapter Three.
  const std::vector<std::tuple<int, int, std::string, std::string>> expected = {
      {2, 3, "1.1", kManual[1].title}, {5, 5, "2.1", kManual[4].title}, {6, 7, "2.2", "Kapitel B"}};
  for (size_t k = 0; k < expected.size(); ++k) {
    const json& job = summary["jobs"][k];
    const auto& [first, last, position, title] = expected[k];
    EXPECT_EQ(job["number"], k + 1);
    EXPECT_EQ(job["first"], first);
    EXPECT_EQ(job["last"], last);
    // Both ends are printed, so pages 2 to 3 make 3 - 2 + 1 = 2.
    EXPECT_EQ(job["pages"], last - first + 1);
    EXPECT_EQ(job["bookmark"], (json{{"position", position}, {"title", title}}));
    // These three titles hold nothing that has to be replaced in a file name, so each appears
    // there unchanged.
    EXPECT_THAT(job["file"].get<std::string>(),
                ::testing::EndsWith("/00" + std::to_string(k + 1) + "-" + title + ".pdf"));
    EXPECT_EQ(job["request"], nullptr);
  }
  EXPECT_FALSE(Exists(out));
}

TEST_F(ChooseTest, JsonSummaryOfARealRun) {
  // Position 3 is asked for before 2, so it becomes job 1 although it comes later in the document;
  // the file names below show pages 8-9 as job001 and 4-7 as job002.
  const RunResult r = Run({Manual(), "-s", "3", "-s", "2", "--yes", "--json", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  const json summary = json::parse(r.out);
  EXPECT_EQ(summary["dryRun"], false);
  ASSERT_EQ(summary["jobs"].size(), 2u);
  for (const json& job : summary["jobs"]) {
    const std::string file = job["file"];
    EXPECT_TRUE(Exists(file)) << file;  // as shown: relative to here, or absolute
  }
  EXPECT_EQ(summary["jobs"][0]["bookmark"]["position"], "3");
  EXPECT_EQ(summary["jobs"][1]["bookmark"]["position"], "2");
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"manual-job001-pages8-9.pdf", "manual-job002-pages4-7.pdf"}));
}

}  // namespace
}  // namespace clitest
