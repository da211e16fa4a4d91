// Printing as lp prints, on a real IPP Everywhere printer (cli_ipp_printer.h):
// each -o value lp takes is taken, and the printer receives from the front
// what it receives from lp; the values lp (or the printer) would not take
// are refused before the dialog; jobs carry their bookmarks' titles; a
// queue that is stopped or rejects jobs is refused before anything is asked;
// --list-printers shows the queue's state and its options as lpoptions -l.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli_front_test.h"
#include "cli_ipp_printer.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

class PrinterLpTest : public FrontTest {
 protected:
  static void SetUpTestSuite() { printer = new IppEverywherePrinter(); }
  static void TearDownTestSuite() {
    delete printer;
    printer = nullptr;
  }
  void SetUp() override {
    if (!printer->Ready()) GTEST_SKIP() << "no IPP Everywhere printer (ippeveprinter) on this machine";
  }
  // The printer's job of that name, once it has ended there (bounded): a
  // job still held or pending may not have its document yet.
  std::map<std::string, std::string> Arrived(const std::string& name) {
    std::map<std::string, std::string> job;
    WaitFor(
        [&] {
          job = printer->JobNamed(name);
          const auto state = job.find("job-state");
          return state != job.end() &&
                 (state->second == "completed" || state->second == "canceled" || state->second == "aborted");
        },
        std::chrono::seconds(90), std::chrono::milliseconds(200));
    return job;
  }
  // Once CUPS has passed on every job of the queue and the queue is idle (bounded).
  void ExpectDrained() {
    EXPECT_TRUE(WaitFor(
        [&] {
          return Shell("lpstat -o " + printer->Queue()).empty() &&
                 Shell("lpstat -p " + printer->Queue()).find(" is idle.") != std::string::npos;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(200)))
        << Shell("lpstat -p " + printer->Queue());
  }
  static std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  static IppEverywherePrinter* printer;
};
IppEverywherePrinter* PrinterLpTest::printer = nullptr;

TEST_F(PrinterLpTest, EveryValueLpTakesReachesThePrinterAsLpSendsIt) {
  // Each row: the -o values given to both, and where lp needs them spelled
  // otherwise for the same result, lp's (a PPD's names are case-sensitive
  // past CUPS's lookup: lp's "colormodel=gray" prints in colour).
  const std::vector<std::vector<std::string>> table = {
      {"media=a4"},
      {"media=A4"},
      {"media=iso_a4_210x297mm"},
      {"media=na_letter_8.5x11in"},
      {"media=Letter"},
      {"job-priority=50"},
      {"job-priority=80"},
      {"fit-to-page"},
      {"landscape"},
      {"orientation-requested=4"},
      {"ColorModel=Gray"},
      {"colormodel=gray", "lp:ColorModel=Gray"},
      {"Duplex=DuplexNoTumble"},
      {"PageSize=A4"},
      {"sides=two-sided-long-edge"},
      {"print-color-mode=monochrome"},
      {"print-quality=5"},
      {"number-up=2"},
      {"page-ranges=1"},
      {"media=A5 sides=two-sided-short-edge"},
      {"sides=one-sided", "nocollate"},
  };
  const std::string pdf = WriteTree(scratch / "lp.pdf", 2, {{-1, "Chapter", 1}});
  std::vector<std::string> names;
  for (size_t row = 0; row < table.size(); ++row) {
    std::string lp = "lp -d " + printer->Queue() + " -t lp-row-" + std::to_string(row);
    std::vector<std::string> args = {pdf, "--all", "--yes", "--printer", printer->Queue()};
    const bool lpSpelling = table[row].back().rfind("lp:", 0) == 0;
    for (size_t k = 0; k + (lpSpelling ? 1 : 0) < table[row].size(); ++k) {
      if (!lpSpelling) lp += " -o '" + table[row][k] + "'";
      args.insert(args.end(), {"-o", table[row][k]});
    }
    if (lpSpelling) lp += " -o '" + table[row].back().substr(3) + "'";
    ASSERT_THAT(Shell(lp + " " + pdf), HasSubstr("request id is")) << lp;
    // Each row's job named apart: the front's jobs are named after the file and the bookmark.
    const std::string file = scratch / ("row" + std::to_string(row) + ".pdf");
    std::rename(WriteTree(scratch / "next.pdf", 2, {{-1, "Chapter", 1}}).c_str(), file.c_str());
    args[0] = file;
    const RunResult r = Run(args);
    ASSERT_EQ(r.code, 0) << ::testing::PrintToString(table[row]) << r.err;
  }
  for (size_t row = 0; row < table.size(); ++row) {
    SCOPED_TRACE(::testing::PrintToString(table[row]));
    const auto byLp = Arrived("lp-row-" + std::to_string(row));
    const auto byFront = Arrived("row" + std::to_string(row) + ".pdf 1: Chapter");
    ASSERT_FALSE(byLp.empty()) << "lp's job never reached the printer";
    ASSERT_FALSE(byFront.empty()) << "the front's job never reached the printer";
    EXPECT_EQ(byFront.at("job-state"), "completed");
    EXPECT_EQ(Received(byFront), Received(byLp));
  }
}

TEST_F(PrinterLpTest, ValuesLpOrThePrinterWouldNotTakeAreRefusedBeforeTheDialog) {
  const std::string q = printer->Queue();
  const struct {
    const char* option;
    std::string line;
  } cases[] = {
      {"number-up=3", "printer " + q + " does not take -o number-up=3 (it takes number-up "},
      {"page-ranges=x", "printer " + q + " does not take -o page-ranges=x"},
      {"job-priority=101", "printer " + q + " does not take -o job-priority=101 (it takes job-priority 1-100)"},
      {"sides=sideways", "printer " + q + " does not take -o sides=sideways (it takes sides one-sided,"},
      {"media=Elephant", "printer " + q + " does not take -o media=Elephant (it takes media "},
      {"ColorModel=CMYK", "printer " + q + " does not take -o ColorModel=CMYK (it takes ColorModel RGB,Gray)"},
      {"frobnicate=1", "printer " + q + " has no job option frobnicate (-o frobnicate=1)"},
  };
  const std::string pdf = WriteTree(scratch / "refused.pdf", 2, {{-1, "Chapter", 1}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const RunResult r = Run({pdf, "--all", "--yes", "--printer", q, "-o", c.option});
    ExpectRefused(r, c.line);
    EXPECT_EQ(r.out, "") << "the host ran";
  }
  // What lp itself refuses, it refuses too.
  EXPECT_THAT(Shell("lp -d " + q + " -o number-up=3 " + pdf), HasSubstr("Bad number-up value"));
  // A value far too long is named cut short.
  const RunResult r = Run({pdf, "--all", "--yes", "--printer", q, "-o", "media=" + std::string(100000, 'x')});
  ExpectRefused(r, "does not take -o media=xxx");
  EXPECT_LT(r.err.size(), 600u) << "the refusal quotes the value cut short";
}

TEST_F(PrinterLpTest, JobsAreNamedAfterTheirBookmarks) {
  const std::string pdf = WriteTree(scratch / "octave.pdf", 6, {{-1, "Getting Started", 1}, {-1, "Reference", 4}});
  ASSERT_EQ(Run({pdf, "--all", "--yes", "--printer", printer->Queue()}).code, 0);
  EXPECT_FALSE(Arrived("octave.pdf 1: Getting Started").empty());
  EXPECT_FALSE(Arrived("octave.pdf 2: Reference").empty());
  const std::string pages = WriteTree(scratch / "ranges.pdf", 6, {{-1, "Getting Started", 1}, {-1, "Reference", 4}});
  ASSERT_EQ(Run({pages, "--all", "--yes", "--name", "pages", "--printer", printer->Queue()}).code, 0);
  EXPECT_FALSE(Arrived("ranges.pdf 1: pages 1-3").empty());
  EXPECT_FALSE(Arrived("ranges.pdf 2: pages 4-6").empty());
}

TEST_F(PrinterLpTest, AQueueThatTakesNoJobsIsRefusedBeforeTheDialog) {
  const std::string q = printer->Queue();
  const std::string pdf = WriteTree(scratch / "state.pdf", 2, {{-1, "Chapter", 1}});
  ExpectDrained();
  const struct {
    const char* stop;
    const char* restart;
    const char* line;
    const char* listed;
  } cases[] = {
      {"cupsreject -r 'Out of toner'", "cupsaccept", "is not accepting jobs (CUPS: Out of toner)",
       "\n  idle, not accepting jobs (Out of toner)\n"},
      {"cupsdisable -r 'Paper jam'", "cupsenable", "is stopped (CUPS: Paper jam)", "\n  stopped (Paper jam)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Shell(std::string(c.stop) + " " + q), "");
    for (bool dryRun : {false, true}) {
      std::vector<std::string> args = {pdf, "--all", "--yes", "--printer", q};
      if (dryRun) args.push_back("--dry-run");
      const RunResult r = Run(args);
      ExpectRefused(r, "printer " + q + " " + c.line);
      EXPECT_EQ(r.out, "") << "the host ran";
    }
    const RunResult listed = Run({"--list-printers"});
    EXPECT_THAT(listed.out, HasSubstr(q + ": ")) << listed.err;
    const size_t at = listed.out.find(q + ": ");
    ASSERT_NE(at, std::string::npos) << listed.out;
    EXPECT_THAT(
        listed.out.substr(at),
        ::testing::StartsWith(
            q + ": " + listed.out.substr(at + q.size() + 2, listed.out.find('\n', at) - at - q.size() - 2) + c.listed));
    Shell(std::string(c.restart) + " " + q);
  }
}

TEST_F(PrinterLpTest, ListPrintersShowsStateAndOptionsAsLpoptions) {
  ExpectDrained();
  const RunResult r = Run({"--list-printers"});
  ASSERT_EQ(r.code, 0) << r.err;
  const size_t at = r.out.find(printer->Queue() + ": ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_THAT(r.out.substr(at), ::testing::StartsWith(printer->Queue() + ": "));
  EXPECT_THAT(r.out.substr(at), ::testing::ContainsRegex("^[^\n]*\n  idle\n  copies=1 media="));
  // Its PPD's options, each line as lpoptions -l writes it.
  const std::string lpoptions = Shell("lpoptions -p " + printer->Queue() + " -l");
  ASSERT_THAT(lpoptions, HasSubstr("ColorModel/"));
  size_t from = 0;
  for (size_t nl; (nl = lpoptions.find('\n', from)) != std::string::npos; from = nl + 1)
    EXPECT_THAT(r.out.substr(at), HasSubstr("\n  " + lpoptions.substr(from, nl - from) + "\n"));

  const RunResult json = Run({"--list-printers", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  const auto it = std::find_if(doc.at("printers").begin(), doc.at("printers").end(),
                               [&](const nlohmann::json& p) { return p.at("name") == printer->Queue(); });
  ASSERT_NE(it, doc.at("printers").end());
  EXPECT_EQ(it->at("state"), "idle");
  EXPECT_EQ(it->at("accepting"), true);
  bool colour = false;
  for (const auto& o : it->at("options"))
    if (o.at("keyword") == "ColorModel") {
      colour = true;
      EXPECT_EQ(o.at("choices"), (std::vector<std::string>{"RGB", "Gray"}));
      EXPECT_EQ(o.at("default"), "RGB");
    }
  EXPECT_TRUE(colour) << json.out;
}

}  // namespace
}  // namespace clitest
