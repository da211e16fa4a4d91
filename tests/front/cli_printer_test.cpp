// Printing to a real CUPS server: scripts/start_cups.sh adds the cups-pdf
// printer SheafcastPDF, which writes each job it gets as a PDF file. Each
// job reaches it as a file of its own, holding only its pages.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "cli_front_test.h"
#include "cli_test_printer.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;

// Where cups-pdf puts this user's jobs ("Out" in its configuration), and
// where it puts anonymous ones.
std::vector<std::string> CupsPdfFolders() {
  std::string folder = "${HOME}/PDF";
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  for (std::string line; std::getline(conf, line);)
    if (line.rfind("Out ", 0) == 0) folder = line.substr(4);
  const char* home = std::getenv("HOME");
  const size_t at = folder.find("${HOME}");
  if (at != std::string::npos) folder.replace(at, 7, home != nullptr ? home : "");
  return {folder, "/var/spool/cups-pdf/ANONYMOUS"};
}

// The PDF files cups-pdf wrote after `since` whose names begin with `prefix`.
std::vector<std::string> WrittenSince(time_t since, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& folder : CupsPdfFolders())
    for (const std::string& name : NamesIn(folder)) {
      struct stat st;
      const std::string path = folder + "/" + name;
      if (name.rfind(prefix, 0) == 0 && stat(path.c_str(), &st) == 0 && st.st_mtime >= since) found.push_back(path);
    }
  return found;
}

class PrinterTest : public FrontTest {};

TEST_F(PrinterTest, JobsReachThePrinterWithTheirPagesOnly) {
  if (!PrinterReady()) GTEST_SKIP() << "no CUPS printer " << kPrinter << " (scripts/start_cups.sh makes it)";
  // cups-pdf names each file after its job's title, the document's name
  // first; a name of this run's own keeps out the files of another suite
  // printing at the same time. cups-pdf may reuse a name: go by the time written.
  const std::string stem = "printed" + std::to_string(getpid()) + "x";
  const std::string pdf = scratch / (stem + ".pdf");
  WriteWhole(pdf, ReadWhole(kSample));
  const time_t started = time(nullptr) - 1;
  const RunResult r = Run({pdf, "-s", "1.1", "-s", "Part II", "--yes", "--printer", kPrinter});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(std::string("2 jobs submitted to ") + kPrinter + ":"));
  EXPECT_THAT(r.out, HasSubstr(std::string(kPrinter) + "-"));
  // cups-pdf writes each file some time after the job is submitted: wait
  // until both are there and whole (a file being written reads as no pages).
  const std::vector<std::vector<int>> expected = {Span(3, 5), Span(13, 15)};
  std::vector<std::string> files;
  std::vector<std::vector<int>> pages;
  WaitFor(
      [&] {
        files = WrittenSince(started, stem);
        pages.clear();
        for (const std::string& f : files) {
          try {
            pages.push_back(PageNumbers(f));
          } catch (const std::exception&) {  // not whole yet
            pages.push_back({});
          }
        }
        std::sort(pages.begin(), pages.end());
        return pages == expected;
      },
      std::chrono::seconds(60), std::chrono::milliseconds(100));
  EXPECT_EQ(pages, expected) << "cups-pdf wrote " << ::testing::PrintToString(files);
  EXPECT_FALSE(Exists(out)) << "no job file is written when printing";
}

}  // namespace
}  // namespace clitest
