// Bad input, each case one line beginning "sheafcast: ", a failing exit,
// nothing written, no output folder made (or the one there left as it was)
// and no temp files left.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli_front_test.h"
#include "front/deliver/output_folder.h"

namespace clitest {
namespace {

// Runs the front once for each row of a table of bad inputs and checks that it refuses. For each
// row the output folder is removed, the row's own preparation runs, the names then in the folder
// are noted, and the front is started; the result, the expected message and those names go to
// ExpectRefused. Two things outlive a single row's preparation: the path of an old job file and
// the descriptor of a held lock, which the loop closes before the next row.
class BadInputTest : public FrontTest {};

struct Case {
  std::string name;
  std::vector<std::string> args;  // "--out OUT" is added unless the case names where the jobs go
  std::string message;
  int code = 0;  // 0: any failing exit
  // Runs after the output folder is removed and before its names are noted, so whatever it creates
  // counts as having been there already.
  std::function<void()> before = [] {};
  RunSetup setup = {};
};

TEST_F(BadInputTest, EachIsOneClearLineAndLeavesNothing) {
  const std::string notPdf = WriteFixture("not-a-pdf", scratch / "notes.pdf");
  const std::string dashed = WriteFixture("not-a-pdf", scratch / "-notes.pdf");
  const std::string aFile = scratch / "a-file";
  // A plain file where a folder would be needed: a path below it cannot be created, whatever the
  // permissions of the user running the test.
  WriteWhole(aFile, "");
  // The name that the job for bookmark 1.1 would get, so the old file stands exactly where the new
  // one would go.
  const std::string oldJob = out + "/sample-job001-pages3-5.pdf";
  const auto makeOut = [this] { std::filesystem::create_directory(out); };
  // Holds the lock while the front runs; -1 means none is held. It is declared before the table
  // because a row's preparation captures it by reference.
  int lockFd = -1;

  const std::vector<Case> cases = {
      {"missing file", {scratch / "nowhere.pdf", "--yes"}, "nowhere.pdf: no such file"},
      {"not a PDF", {notPdf, "--yes"}, "notes.pdf: not a PDF file"},
      {"truncated", {WriteFixture("truncated", scratch / "truncated.pdf"), "--yes"}, "truncated.pdf: damaged"},
      {"password", {WriteFixture("encrypted-password", scratch / "locked.pdf"), "--yes"}, "needs a password"},
      {"no pages", {WriteFixture("no-pages", scratch / "empty.pdf"), "--yes"}, "the PDF has no pages"},
      {"no bookmarks", {WriteFixture("no-outline", scratch / "plain.pdf"), "--yes"}, "the PDF has no bookmarks"},
      {"no print permission",
       {WriteFixture("no-print", scratch / "no-print.pdf"), "-s", "1", "--yes"},
       "no-print.pdf: printing is not allowed for this document"},
      {"title that names none", {kSample, "-s", "Part IX", "--yes"}, "no bookmark \"Part IX\""},
      {"position that names none", {kSample, "-s", "2.9", "--yes"}, "no bookmark at position 2.9"},
      {"unknown option", {kSample, "--colour"}, "--colour", 2},
      {"both answers", {kSample, "--yes", "--no"}, "excludes", 2},
      {"bad timeout", {kSample, "--yes", "--timeout", "soon"}, "--timeout", 2},
      {"negative timeout",
       {kSample, "--yes", "--timeout", "-1"},
       "sheafcast: --timeout -1: give a whole number of seconds from 0 (no limit) to 86400",
       2},
      {"timeout beyond a day",
       {kSample, "--yes", "--timeout", "1e400"},
       "sheafcast: --timeout 1e400: give a whole number of seconds from 0 (no limit) to 86400",
       2},
      {"pattern that needs backtracking", {kSample, "--match", "(a)\\1", "--yes"}, "uses a backreference", 2},
      {"no display and no answer",
       {kSample, "-s", "1"},
       "no display to show the dialog on: answer it with --yes or --no",
       2,
       [] {},
       RunSetup{{{"DISPLAY", ""}}, "", {}, 0, "", "", ""}},
      {"unwritable output folder", {kSample, "-s", "1", "--yes", "--out", aFile + "/out"}, "cannot write there"},
      {"unknown printer",
       {kSample, "-s", "1", "--yes", "--printer", "NoSuchPrinter"},
       "no printer named NoSuchPrinter"},
      {"job file there already",
       {kSample, "-s", "1.1", "--yes"},
       "sample-job001-pages3-5.pdf is there already (--force replaces it)",
       0,
       [&] {
         // The loop has just removed the folder, so it must be made again before a file can be put
         // in it.
         makeOut();
         WriteWhole(oldJob, "old");
       }},
      {"folder another run writes",
       {kSample, "-s", "1.1", "--yes"},
       "another sheafcast run is writing there",
       0,
       [&] {
         makeOut();
         // The lock belongs to this open file, so it conflicts with the front's own attempt for as
         // long as the descriptor stays open here. O_CLOEXEC keeps the started program from
         // inheriting the descriptor.
         lockFd = open((out + "/" + sheafcast::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         // LOCK_NB fails at once instead of waiting. A failed assertion leaves only this lambda,
         // not the test.
         ASSERT_EQ(flock(lockFd, LOCK_EX | LOCK_NB), 0);
       }},
      {"name beginning with a dash",
       {"--yes", "--", "-notes.pdf"},
       "sheafcast: -notes.pdf: not a PDF file",
       0,
       [] {},
       RunSetup{{}, scratch.Path(), {}, 0, "", "", ""}},
      {"name that is not UTF-8", {scratch / "caf\xE9\x1b[2J.pdf", "--yes"}, "caf\\xE9\\x1B[2J.pdf: no such file"},
  };
  // The row for this file gives just -notes.pdf, so its full path is used nowhere else. If the
  // file were absent, that row would be refused for a different reason.
  ASSERT_TRUE(Exists(dashed));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(out);
    c.before();
    const std::vector<std::string> outBefore = NamesIn(out);
    std::vector<std::string> args = c.args;
    // Added at the front, because the row with a dashed name contains --, and options placed after
    // that would be taken as file names.
    if (std::find(args.begin(), args.end(), "--out") == args.end() &&
        std::find(args.begin(), args.end(), "--printer") == args.end())
      args.insert(args.begin(), {"--out", out});
    const RunResult r = Run(args, c.setup);
    ExpectRefused(r, c.message, outBefore);
    if (c.code != 0) {
      EXPECT_EQ(r.code, c.code);
    }
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    // The folder was emptied before the row, so normally only the row that planted this file gets
    // here; its contents must not have been replaced.
    if (Exists(oldJob)) {
      EXPECT_EQ(ReadWhole(oldJob), "old");
    }
    // Closing releases the lock, and resetting to -1 keeps a later row from closing the same
    // number again.
    if (lockFd >= 0) {
      close(lockFd);
      lockFd = -1;
    }
  }
}

}  // namespace
}  // namespace clitest
