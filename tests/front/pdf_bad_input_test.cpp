// Crafted and damaged files: loops, deep trees, odd titles, broken files,
// encryption, odd file names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <limits>
#include <qpdf/QPDFExc.hh>
#include <sstream>

#include "front/pdf/pdf_file_input.h"

#include "pdf_fixture_dir.h"

namespace {

using sheafexchange::BookmarkEntry;
using sheafexchange::ViewMove;
using sheafpdftest::FixtureDir;
using sheafpdftest::SharedFixtures;
using sheafpdftest::Warnings;
using testing::HasSubstr;

class BadInputTest : public SharedFixtures<> {};

std::vector<std::string> Titles(const std::vector<BookmarkEntry>& b) {
  std::vector<std::string> t;
  for (const BookmarkEntry& e : b) t.push_back(e.title);
  return t;
}

// The two vectors run in parallel: parents[i] is the index in titles of the bookmark above
// titles[i], or -1 at the top level.
struct LoopCase {
  const char* fixture;
  std::vector<std::string> titles;
  std::vector<int> parents;
  const char* cut;  // how the one warning counts the cuts
};

TEST_F(BadInputTest, LoopsAreCutWhereTheyCloseWithOneWarning) {
  const LoopCase cases[] = {
      {"loop-siblings", {"A", "A1", "B", "C"}, {-1, 0, -1, -1}, "cut 1 loop "},
      {"loop-ancestor", {"A", "B", "C"}, {-1, 0, 1}, "cut 1 loop "},
      {"loop-both", {"A", "B", "B1"}, {-1, -1, 1}, "cut 2 loops "},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Two collectors tell opening from reading: a loop in the outline must go unnoticed until the
    // bookmarks are read.
    Warnings open, read;
    sheafpdf::PdfDocument doc(dir_->Make(c.fixture), open.Sink());
    const std::vector<BookmarkEntry> b = doc.ReadBookmarks(read.Sink());
    EXPECT_EQ(Titles(b), c.titles);
    std::vector<int> parents;
    for (const BookmarkEntry& e : b) parents.push_back(e.parent);
    EXPECT_EQ(parents, c.parents);
    EXPECT_TRUE(open.lines.empty());
    // This must stop the test when it fails, as the next line indexes the list. One warning covers
    // the file even when two loops were cut, as in "loop-both".
    ASSERT_EQ(read.lines.size(), 1u);
    EXPECT_THAT(read.lines[0], HasSubstr(c.cut));
  }
}

TEST_F(BadInputTest, DeepTreesAreReadWhole) {
  // 1000 is the deepest tree that is accepted; the next test shows the refusal above it.
  for (int levels : {60, 1000}) {
    SCOPED_TRACE(levels);
    Warnings warnings;
    sheafpdf::PdfDocument doc(dir_->Make("deep-" + std::to_string(levels)), warnings.Sink());
    const std::vector<BookmarkEntry> b = doc.ReadBookmarks(warnings.Sink());
    ASSERT_EQ(b.size(), size_t(levels));
    for (int i = 0; i < levels; ++i) {
      // The tree is a single chain, so each bookmark's parent is the one before it and the first
      // has -1. Pages go round the three of the file: bookmarks 0, 1, 2 lead to pages 1, 2, 0.
      ASSERT_EQ(b[size_t(i)].parent, i - 1);
      ASSERT_EQ(b[size_t(i)].page, (i + 1) % 3);
    }
    EXPECT_EQ(b.back().title, "Level " + std::to_string(levels));
    EXPECT_TRUE(warnings.lines.empty());
    // The host reads the description the front writes of it, as deep.
    sheafexchange::DocumentDescription description;
    description.pages = doc.PageCount();
    description.bookmarks = b;
    std::istringstream json(sheafexchange::ToJson(description));
    EXPECT_EQ(sheafexchange::ParseDocumentDescription(json).bookmarks.size(), size_t(levels));
  }
}

TEST_F(BadInputTest, TreesDeeperThanTheLimitAreRefused) {
  Warnings warnings;
  // Opening stands outside the try block: the depth is refused when the bookmarks are read, and
  // the file itself must open.
  sheafpdf::PdfDocument doc(dir_->Make("deep-1200"), warnings.Sink());
  try {
    doc.ReadBookmarks(warnings.Sink());
    FAIL() << "read a tree of 1200 levels";
  } catch (const sheafpdf::PdfError& e) {
    EXPECT_STREQ(e.what(), "bookmarks nested deeper than 1000 levels");
  }
}

// A title may hold a NUL. The spot check for it gives the length 10 (3 + 1 + 6), because a plain
// literal would end at "NUL" and compare only that.
TEST_F(BadInputTest, TitlesAreDecodedAsTheFileMarksThem) {
  Warnings warnings;
  sheafpdf::PdfDocument doc(dir_->Make("titles"), warnings.Sink());
  const std::vector<BookmarkEntry> b = doc.ReadBookmarks(warnings.Sink());
  const auto& cases = sheafpdfgen::TitleCases();
  ASSERT_EQ(b.size(), cases.size());
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i].title, cases[i].utf8) << "title " << i;
  // Spot checks that do not rest on the generator's table.
  EXPECT_EQ(b[3].title, std::string("NUL\0inside", 10));
  // The last four bytes are one character beyond U+FFFF, which takes a surrogate pair in UTF-16.
  EXPECT_EQ(b[5].title, "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(b[7].title, "Caf\xC3\xA9 \xE2\x80\xA2 \xE2\x80\x94 \xE2\x84\xA2");
}

TEST_F(BadInputTest, DamagedXrefOpensWithOneWarning) {
  Warnings open, read;
  sheafpdf::PdfDocument doc(dir_->Make("damaged-xref"), open.Sink());
  // The repair is reported once, on opening; reading the bookmarks afterwards works on the
  // repaired file and adds no line.
  ASSERT_EQ(open.lines.size(), 1u);
  EXPECT_THAT(open.lines[0], HasSubstr("damaged file, read after repairing it"));
  EXPECT_EQ(doc.PageCount(), 3);
  const std::vector<BookmarkEntry> b = doc.ReadBookmarks(read.Sink());
  EXPECT_EQ(Titles(b), (std::vector<std::string>{"Chapter 1", "Chapter 2", "Chapter 3"}));
  EXPECT_EQ(b[2].page, 2);
  EXPECT_TRUE(read.lines.empty());
}

struct RefusedCase {
  const char* fixture;
  const char* line;
};

TEST_F(BadInputTest, UnreadableFilesAreRefusedInOneLine) {
  const RefusedCase cases[] = {
      {"not-a-pdf", "not a PDF file"},
      {"truncated", "damaged beyond repair"},
      {"encrypted-password", "needs a password"},
      // The library's own page walk would run out of stack on it.
      {"deep-page-tree-100000", "page tree nested deeper than 1000 levels"},
      // Reading the root seeks by 2^63-1 from inside the file.
      {"huge-stream-length", "damaged beyond repair"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    Warnings warnings;
    try {
      sheafpdf::PdfDocument doc(dir_->Make(c.fixture), warnings.Sink());
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first
      // one.
      ADD_FAILURE() << "opened";
    } catch (const sheafpdf::PdfError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.line));
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
  // A missing file and a folder give the same exception type as a damaged file, so a caller needs
  // one handler.
  EXPECT_THROW(sheafpdf::PdfDocument(dir_->File("absent.pdf"), nullptr), sheafpdf::PdfError);
  EXPECT_THROW(sheafpdf::PdfDocument(dir_->Path(), nullptr), sheafpdf::PdfError);
}

// The sum of position and move is checked before it is made: a move past
// the largest offset (or before 0) is the file's damage, said to the library.
TEST_F(BadInputTest, SeeksOutsideAnyFileAreRefusedBeforeTheyAreAdded) {
  constexpr qpdf_offset_t kMax = std::numeric_limits<qpdf_offset_t>::max();
  const std::string path = dir_->Make("huge-stream-length");
  sheafpdf::PreadInputSource input(open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
  // From position 50 the refused moves below would end at 50 + kMax, then at kMax + 1 (one too
  // far), then at -1. The last, from the end of the file, would be far below 0.
  input.seek(50, SEEK_SET);
  EXPECT_THROW(input.seek(kMax, SEEK_CUR), QPDFExc);
  EXPECT_THROW(input.seek(kMax - 49, SEEK_CUR), QPDFExc);
  EXPECT_THROW(input.seek(-51, SEEK_CUR), QPDFExc);
  EXPECT_THROW(input.seek(std::numeric_limits<qpdf_offset_t>::min(), SEEK_END), QPDFExc);
  // A refused seek leaves the position where it was.
  EXPECT_EQ(input.tell(), 50);
  input.seek(kMax - 50, SEEK_CUR);  // as far as offsets go, reading nothing there
  EXPECT_EQ(input.tell(), kMax);
  char byte;
  // Being past the end of the file is no error: the read returns 0 bytes.
  EXPECT_EQ(input.read(&byte, 1), 0u);
  input.seek(-1, SEEK_END);
  EXPECT_EQ(input.read(&byte, 1), 1u);
  EXPECT_EQ(byte, '\n');
}

// The limit is inclusive: a tree 1000 levels deep passes both reading and writing, while a deeper
// one is refused with the message in the table above. The job is opened again to show that its
// pages survived.
TEST_F(BadInputTest, PageTreesAsDeepAsTheLimitAreReadAndWritten) {
  sheafpdf::PdfDocument doc(dir_->Make("deep-page-tree-1000"), nullptr);
  ASSERT_EQ(doc.PageCount(), 2);
  const std::string job = dir_->File("deep-job.pdf");
  EXPECT_TRUE(doc.WriteRanges({{0, 1}}, {job}, 1));
  EXPECT_EQ(sheafpdf::PdfDocument(job, nullptr).PageCount(), 2);
}

// The library reads page 3 as null; a job file must never hold such a page.
TEST_F(BadInputTest, AJobWithADamagedPageFailsNamingThePage) {
  Warnings warnings;
  sheafpdf::PdfDocument doc(dir_->Make("damaged-page"), warnings.Sink());
  EXPECT_EQ(doc.PageCount(), 4);
  ASSERT_EQ(warnings.lines.size(), 1u);
  const std::string good = dir_->File("pages-1-2.pdf"), bad = dir_->File("pages-2-4.pdf");
  // The damage matters only to a job that holds the page: pages 1-2 are written although the
  // document has a damaged page 3.
  EXPECT_TRUE(doc.WriteRanges({{0, 1}}, {good}, 2));
  EXPECT_EQ(sheafpdf::PdfDocument(good, nullptr).PageCount(), 2);
  try {
    // Ranges count from 0 and include both ends, so {1, 3} is pages 2 to 4. The message counts
    // from 1: the second range is job 2, and index 2 is page 3.
    doc.WriteRanges({{0, 0}, {1, 3}}, {good, bad}, 2);
    ADD_FAILURE() << "wrote a job holding the damaged page";
  } catch (const sheafpdf::PdfError& e) {
    EXPECT_THAT(e.what(), HasSubstr("job 2 (" + bad + "): page 3 is damaged beyond repair"));
  }
}

// Memory follows the objects read, not the file's size: opened and written
// with an address space far smaller than the file.
TEST_F(BadInputTest, AFilePaddedToGigabytesOpensInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
  const std::string path = dir_->Make("sparse-padded");
  ASSERT_GT(std::filesystem::file_size(path), 2000ull << 20);
  const std::string job = dir_->File("sparse-job.pdf");
  // The limit is set in a child process, since it would otherwise bind the rest of the test
  // program too.
  const pid_t pid = fork();
  if (pid == 0) {
    // 512 MiB against a file of more than 2000 MiB: reading or mapping the whole file would fail.
    const rlimit limit{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &limit);
    try {
      sheafpdf::PdfDocument doc(path, nullptr);
      // _exit skips the exit handlers and buffers inherited from the test program. The code tells
      // the parent what happened: 0 for success, 2 for a wrong page count or a failed write, 3 for
      // an exception.
      _exit(doc.PageCount() == sheafpdfgen::kSparsePages && doc.WriteRanges({{0, 9}}, {job}, 1) ? 0 : 2);
    } catch (...) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit code, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(sheafpdf::PdfDocument(job, nullptr).PageCount(), 10);
}

TEST_F(BadInputTest, EncryptionAndPermissions) {
  // One collector serves all four documents, so the last check shows that neither encryption, a
  // missing outline nor an empty document causes a warning.
  Warnings warnings;
  sheafpdf::PdfDocument open(dir_->Make("encrypted-empty-password"), warnings.Sink());
  EXPECT_EQ(open.PageCount(), 3);
  EXPECT_TRUE(open.PrintingAllowed());
  EXPECT_EQ(open.ReadBookmarks(warnings.Sink()).at(0).page, 1);
  sheafpdf::PdfDocument noPrint(dir_->Make("no-print"), warnings.Sink());
  EXPECT_FALSE(noPrint.PrintingAllowed());
  sheafpdf::PdfDocument plain(dir_->Make("no-outline"), warnings.Sink());
  EXPECT_TRUE(plain.PrintingAllowed());
  EXPECT_TRUE(plain.ReadBookmarks(warnings.Sink()).empty());
  sheafpdf::PdfDocument empty(dir_->Make("no-pages"), warnings.Sink());
  EXPECT_EQ(empty.PageCount(), 0);
  EXPECT_TRUE(warnings.lines.empty());
}

TEST_F(BadInputTest, AnyLinuxFileNameOpens) {
  const std::string source = dir_->Make("dest-page-object");
  // A leading dash looks like an option to many tools, and the bytes FF and FE occur in no valid
  // UTF-8. A Linux file name may be any bytes but NUL and slash, so the path must pass through
  // unchanged.
  for (const std::string name : {"-starts-with-dash.pdf", "-", "not-utf8-\xff\xfe.pdf", "space and 'quote'.pdf"}) {
    const std::string path = dir_->File(name);
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    sheafpdf::PdfDocument doc(path, nullptr);
    EXPECT_EQ(doc.PageCount(), 6);
    EXPECT_EQ(doc.ReadBookmarks(nullptr).size(), 2u);
  }
}

}  // namespace
