// File > Print Setup... in the viewer window, typed into on the test's X
// display through the front: the person chooses a two-sided printer, two
// copies and long-edge binding, prints a selection, and the server's job
// holds those settings; a choice the front cannot take (the printer went
// away while the dialog was open) gives an alert and changes nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "cli_job_attributes.h"
#include "cli_test_printer.h"
#include "cli_window_person.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr char kDialog[] = "Print Setup";

// A queue of the test's own on the cups-pdf backend, with a driver that
// prints on both sides (the shared test printer prints on one only).
bool AddPrinter(const std::string& name) {
  const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
  if (!std::filesystem::exists(ppd)) return false;
  return std::system(("lpadmin -p " + name + " -E -v cups-pdf:/ -P " + ppd + " >/dev/null 2>&1").c_str()) == 0 &&
         std::system(("lpstat -p " + name + " >/dev/null 2>&1").c_str()) == 0;
}
void RemovePrinter(const std::string& name) { std::system(("lpadmin -x " + name + " >/dev/null 2>&1").c_str()); }

// The queues these tests add are the CUPS server's, seen by every suite on
// the machine, and found in the dialog by their first letter: a suite running
// at the same time (another build's) waits its turn here.
class MachineWideLock {
 public:
  explicit MachineWideLock(const char* path) : fd_(open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    held_ = fd_ >= 0 && WaitFor([&] { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }, 10min, 100ms);
  }
  ~MachineWideLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

class WindowPrintSetupTest : public WindowPersonTest {
 protected:
  void SetUp() override {
    WindowPersonTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!PrinterReady()) GTEST_SKIP() << "no CUPS printer " << kPrinter << " (scripts/start_cups.sh makes it)";
    ASSERT_TRUE(queues.Held()) << "another suite held the test queues for ten minutes";
  }
  void TearDown() override {
    for (const std::string& p : added) RemovePrinter(p);
  }
  bool Add(const std::string& printer) {
    RemovePrinter(printer);  // one a run before left
    added.push_back(printer);
    return AddPrinter(printer);
  }
  void DialogGone() {
    if (!WaitForStep([&] { return !keys.Shows(kDialog); }, 20s)) steps += "dialog stays; ";
  }
  // File > Print Setup..., then the dialog shown with the focus, to type into.
  void OpenPrintSetup() {
    Menu("f", "u");
    Focus(kDialog);
  }
  // Prints the bookmark below the focused one: Extensions > &Sheafcast, OK.
  void PrintNext() {
    PressInWindow({"Down"});
    Menu("e", "s");
    Focus(SHEAFCAST_DIALOG_TITLE);
    keys.Press({"Return"});
  }

  MachineWideLock queues{"/tmp/sheafcast-test-print-setup-queues.lock"};
  std::vector<std::string> added;
};

TEST_F(WindowPrintSetupTest, ChosenPrinterCopiesAndSidesReachTheJobOnTheServer) {
  const std::string duplex = "DuplexTestPDF";  // the only printer whose name starts with D
  if (!Add(duplex)) GTEST_SKIP() << "cannot add the printer " << duplex << " (lpadmin)";
  const RunResult r = RunWhile({kSample, "--out", out}, [&] {
    OpenPrintSetup();
    keys.Press({"d"});           // the printer, in the focused Printer list
    keys.Press({"Alt_L", "c"});  // Copies: 1 becomes 2
    keys.Press({"End"});
    keys.Press({"BackSpace"});
    keys.Press({"2"});
    keys.Press({"Alt_L", "t"});  // Two-sided: Long edge
    keys.Press({"l"});
    keys.Press({"Return"});
    DialogGone();
    WaitForOutput("Print Setup: jobs go to printer " + duplex + ", 2 copies, sides=two-sided-long-edge");
    PrintNext();  // Chapter 1, pages 3-5
    WaitForOutput("submitted to " + duplex);
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Exists(out) && JobFiles(out) > 0) << "a job went to the folder";
  const std::vector<int> jobs = JobsIn(r.out, duplex);
  ASSERT_EQ(jobs.size(), 1u) << r.out;
  const std::map<std::string, std::string> attributes = JobAttributes(jobs[0]);
  ASSERT_FALSE(attributes.empty()) << cupsLastErrorString();
  EXPECT_EQ(attributes.count("copies") ? attributes.at("copies") : "", "2");
  EXPECT_EQ(attributes.count("sides") ? attributes.at("sides") : "", "two-sided-long-edge");
}

TEST_F(WindowPrintSetupTest, APrinterGoneBeforeOkIsRefusedWithAnAlertAndNothingChanges) {
  const std::string gone = "GoneTestPDF";  // the only printer whose name starts with G
  if (!Add(gone)) GTEST_SKIP() << "cannot add the printer " << gone << " (lpadmin)";
  const RunResult r = RunWhile({kSample, "--out", out}, [&] {
    OpenPrintSetup();
    keys.Press({"g"});
    RemovePrinter(gone);  // after the front listed it, before OK
    PressForNewWindow({"Return"}, "alert", true);
    keys.Press({"Return"});  // the alert read
    DialogGone();
    PrintNext();  // still to the folder
    if (!WaitForStep([&] { return Exists(out) && JobFiles(out) == 1; })) steps += "no job in the folder; ";
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("sheafcast: no printer named " + gone));
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"sample-job001-pages3-5.pdf"});
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("Print Setup: jobs go to")));
}

}  // namespace
}  // namespace clitest
