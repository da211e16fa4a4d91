// A long print a person stops: Escape, Cancel in the progress box, or
// closing the window, while the plug-in prints a selection of 1,500 bookmarks. From then on the host takes
// no job, the plug-in's command runs to its end, and none of the command's
// jobs is reported for delivery.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>

#include "exchange/document_description.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

namespace {

constexpr int kChapters = 1500;
constexpr size_t kJobsBeforeTheStop = 20;

class CommandStopTest : public WindowTest {
 protected:
  // Prints the whole selection, answering OK; once kJobsBeforeTheStop jobs
  // are printed (and `ready` holds), `stop` gives the person's input (a
  // thread timer, which the window's loop runs while the plug-in prints).
  void PrintAndStop(
      std::function<void()> stop, std::function<bool()> ready = [] { return true; }) {
    gStop = std::move(stop);
    gReady = std::move(ready);
    gModel = &Model();
    gStopped = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, WatchJobs);
    sheafkit::DialogAnswerer answerer([&](HWND) { Keys({VK_RETURN}); });
    AltKeys('E', {'S'});
    EXPECT_TRUE(PumpUntil([&] { return !Said("jobs").empty(); }, 60000));
    KillTimer(nullptr, timer);
  }
  static void CALLBACK WatchJobs(HWND, UINT, UINT_PTR id, DWORD) {
    if (gModel->Jobs().size() < kJobsBeforeTheStop || !gReady()) return;
    KillTimer(nullptr, id);
    gStopped = gModel->Jobs().size();
    gStoppedAt = GetTickCount();
    gStop();
  }
  // How long the command ran on after the person's stop (a figure, not a check).
  void SayHowLongAfterTheStop(const char* what) {
    std::printf("[ FIGURE   ] %s at job %zu of %d: the command returned %lu ms after it\n", what, gStopped, kChapters,
                GetTickCount() - gStoppedAt);
  }
  sheafexchange::JobReport OnlyReport() {
    EXPECT_EQ(Said("jobs").size(), 1u);
    const std::string line = Said("jobs").at(0);
    std::ifstream in(line.substr(line.find(' ', 5) + 1));
    return sheafexchange::ParseJobReport(in);
  }
  // The plug-in ran to its end: it asked to print every range, taken or not.
  void ExpectTheCommandRanToItsEndTakingNoJobAfterTheStop() {
    EXPECT_GE(gStopped, kJobsBeforeTheStop);
    EXPECT_LE(Model().Jobs().size(), gStopped + 1) << "at most the job in hand when the input came";
    EXPECT_EQ(host->Log().CountOf("AVDocPrintPages"), size_t(kChapters));
  }

  static inline std::function<void()> gStop;
  static inline std::function<bool()> gReady;
  static inline sheafhost::ViewerModel* gModel = nullptr;
  static inline size_t gStopped = 0;
  static inline DWORD gStoppedAt = 0;
};

TEST_F(CommandStopTest, EscapeStopsThePrintAndNothingIsWritten) {
  OpenManual(kChapters);
  PrintAndStop([this] { Keys({VK_ESCAPE}); });
  SayHowLongAfterTheStop("Escape");
  ExpectTheCommandRanToItsEndTakingNoJobAfterTheStop();
  const sheafexchange::JobReport report = OnlyReport();
  EXPECT_TRUE(report.jobs.empty());
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.answer, "OK");
  EXPECT_EQ(Said("jobs")[0].substr(0, 7), "jobs 0 ");
  EXPECT_EQ(window->StatusText(1), "Cancelled: nothing written");
  EXPECT_TRUE(IsWindow(window->Handle())) << "Escape stops the command, not the window";
  EXPECT_FALSE(host->Tables().PrintingStopped()) << "the next command prints again";
}

TEST_F(CommandStopTest, CancelInTheProgressBoxStopsThePrintAndTheBoxGoesWithTheCommand) {
  progressBoxAfterMs = 0;  // this print is quick; a manual's takes seconds
  OpenManual(kChapters);
  std::string boxSaid;
  PrintAndStop(
      [&] {
        boxSaid = AllText(window->Progress().Handle());
        ClickAt(window->Progress().CancelButton(), CentreOf(window->Progress().CancelButton()));
      },
      [&] { return window->Progress().Shown() && IsWindowVisible(window->Progress().Handle()); });
  SayHowLongAfterTheStop("Cancel");
  EXPECT_THAT(boxSaid, ::testing::ContainsRegex("Printing: \\d+ jobs? so far"));
  EXPECT_THAT(boxSaid, ::testing::HasSubstr("Cancel"));
  ExpectTheCommandRanToItsEndTakingNoJobAfterTheStop();
  const sheafexchange::JobReport report = OnlyReport();
  EXPECT_TRUE(report.jobs.empty());
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(window->StatusText(1), "Cancelled: nothing written");
  EXPECT_FALSE(window->Progress().Shown());
  EXPECT_EQ(GetActiveWindow(), window->Handle()) << "the window, not the box, has the person's keys again";
}

TEST_F(CommandStopTest, ClosingTheWindowMidPrintStopsThePrintAndEndsTheLoop) {
  OpenManual(kChapters);
  HWND main = window->Handle();
  PrintAndStop([this] { Keys({VK_F4}, {VK_MENU}); });
  SayHowLongAfterTheStop("Alt+F4");
  ExpectTheCommandRanToItsEndTakingNoJobAfterTheStop();
  EXPECT_TRUE(OnlyReport().jobs.empty());
  EXPECT_FALSE(IsWindow(main)) << "closed as soon as the command returned";
}

}  // namespace
