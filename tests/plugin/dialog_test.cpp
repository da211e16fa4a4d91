// The confirmation dialog, shown for real from the built module's own
// template and answered as a user would: by keys through the dialog manager,
// by clicks, by the title bar.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "test_support.h"
#include "ui/app.h"
#include "ui/start_pring.h"

using sheafhost::ClickButton;
using sheafkit::DialogAnswerer;

namespace {

// The module is loaded once for the whole suite, while its handle is put into theApp before each
// test. Show depends on both, because the dialog's template is looked up through
// theApp.m_hInstance.
class DialogTest : public ::testing::Test {
 protected:
  // A failed load leaves gModule null, which SetUp then reports in each test.
  static void SetUpTestSuite() { gModule = LoadLibraryA(ModulePath().c_str()); }
  static void TearDownTestSuite() { FreeLibrary(gModule); }
  void SetUp() override {
    ASSERT_NE(gModule, nullptr);
    theApp.m_hInstance = gModule;  // the template and icon come from the module
  }

  // Shows the dialog for `count` and lets `handler` answer it.
  INT_PTR Show(int count, std::function<void(HWND)> handler, int* seen = nullptr) {
    // The answerer has to exist before DoModal, which returns only once the dialog has been
    // closed. Each handler therefore ends the dialog itself; one that merely looked at it would
    // leave the test waiting.
    DialogAnswerer answerer(std::move(handler));
    startPring dialog;
    dialog.m_nSelected = count;
    const INT_PTR result = dialog.DoModal();
    if (seen) *seen = answerer.DialogsSeen();
    return result;
  }

  static HMODULE gModule;
};
HMODULE DialogTest::gModule = nullptr;

// Text beyond 255 characters is cut off. The zeroed buffer makes a window without text, or a
// failed read, come back as an empty string.
std::string Text(HWND window) {
  char buf[256] = {};
  GetWindowTextA(window, buf, sizeof buf);
  return buf;
}

// Hands a key to the dialog manager as the dialog's loop would.
void Key(HWND dialog, WPARAM key) {
  // The message is addressed to the control with the focus, as a real keystroke would be.
  // IsDialogMessageA then turns Tab into a focus move, Enter into the default button's command and
  // Escape into IDCANCEL.
  MSG msg = {GetFocus(), WM_KEYDOWN, key, 1, 0, {0, 0}};
  IsDialogMessageA(dialog, &msg);
}

TEST_F(DialogTest, StatesTheCountInFull) {
  const std::pair<int, const char*> cases[] = {
      {1, "You are about to print pages attached 1 selected bookmarks."},
      {3, "You are about to print pages attached 3 selected bookmarks."},
      {1234, "You are about to print pages attached 1234 selected bookmarks."},
      {-7, "You are about to print pages attached -7 selected bookmarks."},
      {-2147483647 - 1, "You are about to print pages attached -2147483648 selected bookmarks."},
  };
  for (const auto& [count, expected] : cases) {
    std::string message, title;
    // Both texts are copied while the dialog is open, since its windows no longer exist when Show
    // returns.
    Show(count, [&](HWND dialog) {
      message = Text(GetDlgItem(dialog, 1000));
      title = Text(dialog);
      ClickButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(message, expected);
    EXPECT_EQ(title, "Orlenta Printing Bookmarked Pages Tool");
  }
}

TEST_F(DialogTest, OpensWithFocusOnOkAndTabMovesBetweenTheTwoButtonsOnly) {
  std::vector<int> focus;
  const INT_PTR result = Show(2, [&](HWND dialog) {
    // The first entry is the focus before any key. Three Tabs after it are enough to show a cycle
    // of two: a third tab stop would appear as the third entry, where IDOK is expected.
    focus.push_back(GetDlgCtrlID(GetFocus()));
    for (int i = 0; i < 3; ++i) {
      Key(dialog, VK_TAB);
      focus.push_back(GetDlgCtrlID(GetFocus()));
    }
    ClickButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(focus, (std::vector<int>{IDOK, IDCANCEL, IDOK, IDCANCEL}));
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, AnswersOneOnlyForOk) {
  struct Case {
    const char* how;
    std::function<void(HWND)> answer;
    INT_PTR result;
  };
  const Case cases[] = {
      {"OK clicked", [](HWND d) { ClickButton(d, IDOK); }, IDOK},
      {"Enter", [](HWND d) { Key(d, VK_RETURN); }, IDOK},
      {"Cancel clicked", [](HWND d) { ClickButton(d, IDCANCEL); }, IDCANCEL},
      {"Escape", [](HWND d) { Key(d, VK_ESCAPE); }, IDCANCEL},
      {"closed from the title bar", [](HWND d) { sheafhost::CloseFromTitleBar(d); }, IDCANCEL},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(5, c.answer), c.result) << c.how;
}

TEST_F(DialogTest, AMissingTemplateAnswersMinusOneAndShowsNothing) {
  theApp.m_hInstance = GetModuleHandleA(nullptr);  // this program has no dialog 104
  // Starting at -1 means that the 0 expected below can only have come from DialogsSeen.
  int seen = -1;
  EXPECT_EQ(Show(
                3, [](HWND d) { ClickButton(d, IDOK); }, &seen),
            -1);
  EXPECT_EQ(seen, 0);
}

TEST_F(DialogTest, IsOwnedByTheActiveWindowWhichIsDisabledMeanwhileAndCentredOver) {
  HWND owner =
      sheafkit::CreatePlainWindow("TestViewerMain", "viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150, 700, 500);
  SetForegroundWindow(owner);
  SetActiveWindow(owner);
  // The dialog takes the active window as its owner, so the test stops here if the activation did
  // not take effect.
  ASSERT_EQ(GetActiveWindow(), owner);

  HWND ownerSeen = nullptr;
  // Starts as TRUE so that the check below fails if the handler never runs.
  BOOL enabledWhileShown = TRUE;
  RECT dialogRect = {}, ownerRect = {};
  GetWindowRect(owner, &ownerRect);
  EXPECT_EQ(Show(4,
                 [&](HWND dialog) {
                   // Owner, enabled state and position are read inside the handler, because the
                   // owner is enabled again by the time DoModal has returned.
                   ownerSeen = GetWindow(dialog, GW_OWNER);
                   enabledWhileShown = IsWindowEnabled(owner);
                   GetWindowRect(dialog, &dialogRect);
                   ClickButton(dialog, IDOK);
                 }),
            IDOK);

  EXPECT_EQ(ownerSeen, owner);
  EXPECT_FALSE(enabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // The sum of two opposite edges is twice the centre, so no halving is needed and a limit of 2
  // allows the centres to be one pixel apart. Edges 350 and 750 over edges 200 and 900 both sum to
  // 1100, giving 0.
  const int dx = (dialogRect.left + dialogRect.right) - (ownerRect.left + ownerRect.right);
  const int dy = (dialogRect.top + dialogRect.bottom) - (ownerRect.top + ownerRect.bottom);
  EXPECT_LE(std::abs(dx), 2) << "centred across";
  EXPECT_LE(std::abs(dy), 2) << "centred down";
  DestroyWindow(owner);
}

TEST_F(DialogTest, WithoutAnyWindowItOpensCentredInTheWorkArea) {
  RECT area, dialogRect = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  Show(1, [&](HWND dialog) {
    GetWindowRect(dialog, &dialogRect);
    ClickButton(dialog, IDCANCEL);
  });
  EXPECT_LE(std::abs((dialogRect.left + dialogRect.right) - (area.left + area.right)), 2);
  EXPECT_LE(std::abs((dialogRect.top + dialogRect.bottom) - (area.top + area.bottom)), 2);
}

}  // namespace
