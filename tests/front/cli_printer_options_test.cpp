// Job options for a CUPS printer (--copies, -o), on the cups-pdf printer
// scripts/start_cups.sh adds: they reach each job's attributes as the server
// keeps them; one the printer does not take stops the run before the dialog,
// in one line naming it. --list-printers shows the printers' defaults.
#include "cli_front_test.h"
#include "cli_job_attributes.h"
#include "cli_test_printer.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

// Sends a six-page PDF with two bookmarks through the front to a CUPS queue, and compares the job
// attributes the server holds, or the front's refusal, with the options given. Refusals are tested
// at two levels: options wrong for this printer, and options wrong on the command line whatever
// the printer. Both tests append each table row to a common argument list.
class PrinterOptionsTest : public FrontTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp keeps the test body from running, so the bodies can rely on the queue
    // being there.
    if (!PrinterReady()) GTEST_SKIP() << "no CUPS printer " << kPrinter << " (scripts/start_cups.sh makes it)";
  }
  // The bookmarks start at pages 1 and 4, so --all gives two jobs, and an option that reached only
  // the first would show.
  const std::string pdf = WriteTree(scratch / "options.pdf", 6, {{-1, "One", 1}, {-1, "Two", 4}});
};

TEST_F(PrinterOptionsTest, CopiesAndOptionsReachEveryJobsAttributes) {
  const RunResult r = Run({pdf, "--all", "--yes", "--printer", kPrinter, "--copies", "2", "-o", "media=A4", "-o",
                           "print-color-mode=monochrome", "-o", "number-up=2"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<int> jobs = JobsIn(r.out, kPrinter);
  // This has to stop the test: with an empty job list the loop below would check nothing and pass.
  ASSERT_EQ(jobs.size(), 2u) << r.out;
  for (int job : jobs) {
    const std::map<std::string, std::string> attributes = JobAttributes(job);
    ASSERT_FALSE(attributes.empty()) << "job " << job << ": " << cupsLastErrorString();
    // A missing attribute is compared as "", so it shows as a plain mismatch; at() alone would
    // throw and end the test before the other attributes are checked.
    EXPECT_EQ(attributes.count("copies") ? attributes.at("copies") : "", "2") << job;
    EXPECT_EQ(attributes.count("media") ? attributes.at("media") : "", "A4") << job;  // as lp sends it
    EXPECT_EQ(attributes.count("print-color-mode") ? attributes.at("print-color-mode") : "", "monochrome") << job;
    EXPECT_EQ(attributes.count("number-up") ? attributes.at("number-up") : "", "2") << job;
  }
}

TEST_F(PrinterOptionsTest, AnOptionThePrinterDoesNotTakeStopsTheRunBeforeTheDialog) {
  // The second row gives media twice: the refusal must name Elephant even though the acceptable A4
  // came first.
  const struct {
    std::vector<std::string> given;
    const char* line;
  } cases[] = {
      {{"-o", "sides=two-sided-long-edge"},
       "printer SheafcastPDF does not take -o sides=two-sided-long-edge (it takes sides one-sided)"},
      {{"-o", "media=A4", "-o", "media=Elephant"}, "does not take -o media=Elephant (it takes media "},
      {{"-o", "frobnicate=1"}, "printer SheafcastPDF has no job option frobnicate (-o frobnicate=1)"},
      // A bare word is NAME=true, as lp reads it.
      {{"-o", "sides"}, "printer SheafcastPDF does not take -o sides=true (it takes sides one-sided)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = {pdf, "--all", "--yes", "--printer", kPrinter};
    args.insert(args.end(), c.given.begin(), c.given.end());
    const RunResult r = Run(args);
    ExpectRefused(r, c.line);
    EXPECT_EQ(r.out, "") << "the host ran";
  }
}

TEST_F(PrinterOptionsTest, TheCommandLineTakesOptionsOnlyAsLpDoes) {
  // The copies rows sit just outside the range 1 to 9999, at 0 and 10000. The last two rows name
  // no printer, so even a well-formed option is refused.
  const struct {
    std::vector<std::string> given;
    const char* line;
  } cases[] = {
      {{"--copies", "0", "--printer", kPrinter}, "--copies 0: give a whole number from 1 to 9999"},
      {{"--copies", "10000", "--printer", kPrinter}, "--copies 10000: give a whole number from 1 to 9999"},
      {{"-o", "=one-sided", "--printer", kPrinter}, "-o =one-sided: give a job option as NAME=VALUE"},
      {{"-o", "copies=2", "--printer", kPrinter}, "-o copies=2: use --copies"},
      {{"--copies", "2"}, "--copies applies to --printer, and there is none"},
      {{"-o", "sides=one-sided"}, "-o applies to --printer, and there is none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = {pdf, "--all", "--yes"};
    args.insert(args.end(), c.given.begin(), c.given.end());
    const RunResult r = Run(args);
    ExpectRefused(r, c.line);
    // A mistake in the command line itself is pinned to exit code 2.
    EXPECT_EQ(r.code, 2);
  }
}

TEST_F(PrinterOptionsTest, ListPrintersShowsEachWithItsDefaults) {
  const RunResult r = Run({"--list-printers"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The queue may or may not be the default one, so that mark is optional. Anchoring at a line
  // start keeps a queue whose name merely ends in SheafcastPDF from matching.
  EXPECT_THAT(r.out, ::testing::ContainsRegex("(^|\n)SheafcastPDF( \\(default\\))?: Generic CUPS-PDF Printer"));
  // Any media default will do, but the other defaults and the order of the fields are fixed.
  EXPECT_THAT(
      r.out, ::testing::ContainsRegex("\n  copies=1 media=[^ ]+ sides=one-sided print-color-mode=color number-up=1\n"));
  ExpectRefused(Run({pdf, "--list-printers"}), "--list-printers takes no PDF file and no other option but --json");
}

}  // namespace
}  // namespace clitest
