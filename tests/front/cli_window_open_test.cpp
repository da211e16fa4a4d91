// Any file opened in the viewer window, and any refusal explained there,
// typed into on the test's X display through the front: File > Open... from
// the keyboard with a password asked for (a wrong one, then the right one),
// the document then shown and printed in the same window; a file the front
// cannot read gives an alert and leaves the window open; a document without
// bookmarks or that forbids printing opens with Extensions > &Sheafcast greyed.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "cli_window_person.h"

namespace clitest {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr char kOpenDialog[] = "Open";
constexpr char kPasswordPrompt[] = "Password";
constexpr char kAlert[] = "File Not Opened";

class WindowOpenTest : public WindowPersonTest {
 protected:
  // Types `text` as a person would, a key (with Shift where it needs one) for each character.
  void Type(const std::string& text) {
    static const std::map<char, std::pair<const char*, bool>> kNamed = {
        {'/', {"slash", false}},     {'\\', {"backslash", false}}, {'.', {"period", false}}, {'-', {"minus", false}},
        {'_', {"underscore", true}}, {':', {"colon", true}},       {' ', {"space", false}}};
    for (char c : text) {
      const std::string letter(1, char(std::tolower(static_cast<unsigned char>(c))));
      const auto named = kNamed.find(c);
      const char* key = named != kNamed.end() ? named->second.first : letter.c_str();
      if ((named != kNamed.end() && named->second.second) || std::isupper(static_cast<unsigned char>(c)))
        keys.Press({"Shift_L", key});
      else keys.Press({key});
    }
  }
  // Types into the dialog named so once it has the focus, and presses Enter.
  void Answer(const char* dialog, const std::string& text) {
    Focus(dialog);
    Type(text);
    keys.Press({"Return"});
  }
};

TEST_F(WindowOpenTest, FileOpenAsksForThePasswordAgainWhenWrongThenShowsAndPrintsTheDocument) {
  const std::string locked = WriteFixture("encrypted-password", scratch / "locked.pdf");
  const RunResult r = RunOnceShown({kSample, "--out", out}, [&] {
    if (!WaitForStep([&] { return !sheafperson::PagesFolder(tmp).empty(); })) steps += "no first page; ";
    const std::string pictures = sheafperson::PagesFolder(tmp);
    const std::string firstPicture = pictures + "/page-1.bmp";
    const std::string sampleFirstPage = ReadWhole(firstPicture);
    PressInWindow({"Control_L", "o"});
    std::string windowsPath = "Z:" + locked;  // as the dialog takes it
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    Answer(kOpenDialog, windowsPath);
    Focus(kPasswordPrompt);
    Type("guess");
    // The second prompt is a new box, once the front has tried the first password.
    PressForNewWindow({"Return"}, "second prompt", true);
    Type("secret");
    keys.Press({"Return"});
    if (!WaitForStep([&] { return keys.Shows("locked.pdf" + std::string(kViewerTitleSuffix)); }, 30s))
      steps += "not shown; ";
    // Its first page drawn, not its number: the sample's picture went as the document came.
    if (!WaitForStep([&] { return Exists(firstPicture) && ReadWhole(firstPicture) != sampleFirstPage; }, 30s))
      steps += "no picture of the protected document's first page; ";
    PressInWindow({"Control_L", "a"});  // the bookmark of the document now shown
    Menu("e", "s");
    Confirm();
    WaitForOutput("written to");
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(JobFiles(out), 1u) << r.out;
  EXPECT_THAT(NamesIn(out).back(), ::testing::StartsWith("locked-job001-"));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("secret")));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("guess")));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("no picture")));
}

// The command line's protected file, opened with --password-file: its pages
// are drawn (the window is ready only once the first page's picture is there).
TEST_F(WindowOpenTest, AFileOpenedWithAPasswordFileShowsItsPages) {
  const std::string locked = WriteFixture("encrypted-password", scratch / "locked.pdf");
  const std::string password = scratch / "password.txt";
  std::ofstream(password) << "secret\n";
  const RunResult r = RunWhile({locked, "--password-file", password, "--out", out}, [&] {
    Menu("v", "n");  // View > Next Page
    const std::string second = sheafperson::PagesFolder(tmp) + "/page-2.bmp";
    if (!WaitForStep([&] { return Exists(second); }, 30s)) steps += "no picture of page 2; ";
    Menu("f", "c");
  });
  EXPECT_EQ(steps, "") << r.out << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("no picture")));
}

// The file of the command line, refused or for viewing only: the window
// shows, says why (an alert, or the status bar), and closes as usual with
// nothing printed; a session that showed no document exits as a refusal does.
TEST_F(WindowOpenTest, ARefusedFileIsAnAlertAndAViewOnlyOneOpensWithThePrintItemGreyed) {
  struct Case {
    std::string name, file, alert;  // alert: the reason the alert gives; empty: the document opens
  };
  const std::vector<Case> cases = {
      {"damaged", WriteFixture("truncated", scratch / "truncated.pdf"), "truncated.pdf: damaged"},
      {"not a PDF", WriteFixture("not-a-pdf", scratch / "notes.pdf"), "notes.pdf: not a PDF file"},
      {"missing", scratch / "nowhere.pdf", "nowhere.pdf: no such file"},
      {"no bookmarks", WriteFixture("no-outline", scratch / "plain.pdf"), ""},
      {"forbids printing", WriteFixture("no-print", scratch / "no-print.pdf"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    const RunResult r = RunOnceShown({c.file, "--out", out}, [&] {
      if (!c.alert.empty()) {
        Focus(kAlert);
        keys.Press({"Return"});  // read
        if (!WaitForStep([&] { return !keys.Shows(kAlert); }, 20s)) steps += "alert stays; ";
      } else {
        if (!WaitForStep([&] { return !sheafperson::PagesFolder(tmp).empty(); })) steps += "no first page; ";
        // Greyed, the item does nothing: no dialog, and the menus are left with Escape.
        Menu("e", "s");
        keys.Press({"Escape"});
        keys.Press({"Escape"});
        if (keys.Shows(SHEAFCAST_DIALOG_TITLE)) steps += "the plug-in's dialog shows; ";
      }
      Menu("f", "c");
    });
    EXPECT_EQ(steps, "") << r.out << r.err;
    // A session that showed no document fails, as the refusal of its file would.
    EXPECT_EQ(r.code, c.alert.empty() ? 0 : 1) << r.err;
    if (!c.alert.empty()) {
      EXPECT_THAT(r.err, HasSubstr(c.alert));
    }
    EXPECT_FALSE(Exists(out) && JobFiles(out) > 0);
  }
}

}  // namespace
}  // namespace clitest
