// The menu bar as a person meets it: the plug-in's items where its menus
// are, enabled as its procedure answers when the menu opens; About; the
// trace pane; closing the window.
#include <gmock/gmock.h>

#include <set>
#include <utility>

#include <cctype>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/window/resource_ids.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/trace_window.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class MenuBarTest : public WindowTest {
 protected:
  // What the popup shows while it is open: each item's text and state.
  struct Shown {
    std::string text;
    UINT state;
  };
  static std::vector<Shown> ItemsShown(HMENU popup) {
    std::vector<Shown> out;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
      char text[128] = {};
      GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
      out.push_back({text, GetMenuState(popup, UINT(i), MF_BYPOSITION)});
    }
    return out;
  }
};

// Reads the open menu from a thread timer, which fires inside the menu's own
// loop once the popup shows, then closes the menu with Escape.
struct WhileMenuOpen {
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);  // the popup menu's window
    if (popup == nullptr || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, id);
    gSelf->look();
  }
  explicit WhileMenuOpen(std::function<void()> f) : look(std::move(f)) {
    gSelf = this;
    timer = SetTimer(nullptr, 0, 20, Tick);
  }
  ~WhileMenuOpen() {
    KillTimer(nullptr, timer);
    gSelf = nullptr;
  }
  std::function<void()> look;
  UINT_PTR timer;
  static inline WhileMenuOpen* gSelf = nullptr;
};

TEST_F(MenuBarTest, ThePrintItemIsGreyedWithoutADocumentAndEnabledWithOne) {
  for (const bool document : {false, true}) {
    SCOPED_TRACE(document ? "with a document" : "without a document");
    if (window) {
      TearDown();
      SetUp();
    }
    Open(document);
    // Another plug-in's item, added once the bar is built, shows as well.
    sheafhost::ViewerModel::AddToMenu(Model().FindMenu("Extensions"), Model().NewItem("Ot&her", "Other:Item", nullptr),
                                      APPEND_MENUITEM);
    HMENU extensions = GetSubMenu(GetMenu(window->Handle()), 2);
    std::vector<Shown> shown;
    bool looked = false;
    WhileMenuOpen reader([&] {
      shown = ItemsShown(extensions);
      looked = true;
      Keys({VK_ESCAPE, VK_ESCAPE});
    });
    AltKeys('E');
    ASSERT_TRUE(PumpUntil([&] { return looked; }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "&Sheafcast");
    EXPECT_EQ((shown[0].state & MF_GRAYED) != 0, !document);
    EXPECT_EQ(shown[1].text, "Ot&her");
    EXPECT_EQ(shown[1].state & MF_GRAYED, 0u);
    EXPECT_EQ(window->StatusText(0), document ? "Page 1 of 20" : "No document");
  }
}

TEST_F(MenuBarTest, AboutExtensionsShowsThePlugInsAboutBoxOwnedByTheWindow) {
  Open();
  std::string text;
  HWND owner = nullptr;
  POINT boxCentre = {};
  RECT textBox = {}, textNeeds = {}, oneLine = {};
  sheafkit::DialogAnswerer answerer([&](HWND box) {
    text = AllText(box);
    owner = GetWindow(box, GW_OWNER);
    // The text as its own font draws it, wrapped at the width it was given.
    HWND label = GetDlgItem(box, 0xFFFF);
    GetClientRect(label, &textBox);
    textNeeds = {0, 0, textBox.right, 0};
    HDC dc = GetDC(label);
    HGDIOBJ was = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    wchar_t shown[512] = {};
    GetWindowTextW(label, shown, 512);
    DrawTextW(dc, shown, -1, &textNeeds, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
    DrawTextW(dc, L"X", -1, &oneLine, DT_CALCRECT);
    SelectObject(dc, was);
    ReleaseDC(label, dc);
    RECT r;
    GetWindowRect(box, &r);
    boxCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    Keys({VK_RETURN});
  });
  AltKeys('H', {'E', VK_RETURN});  // Help > About Extensions > its first item
  ASSERT_TRUE(PumpUntil(
      [&] { return !Model().Alerts().empty() && answerer.DialogsSeen() == 1 && IsWindowEnabled(window->Handle()); }));
  EXPECT_THAT(text, HasSubstr("Sheafcast. Allows to print pages only for selected bookmarks.\nCopyright"))
      << "the first line whole, the next beginning with no space";
  EXPECT_THAT(text, Not(HasSubstr("\n ")));
  EXPECT_LE(textNeeds.right, textBox.right) << "no line clipped";
  EXPECT_LE(textNeeds.bottom, textBox.bottom) << "no line cut off";
  EXPECT_EQ(textNeeds.bottom, 3 * oneLine.bottom) << "its three lines, none wrapped";
  EXPECT_EQ(owner, window->Handle());
  RECT main;
  GetWindowRect(window->Handle(), &main);
  EXPECT_NEAR(boxCentre.x, (main.left + main.right) / 2, 2) << "centred over the window, not the screen";
  EXPECT_NEAR(boxCentre.y, (main.top + main.bottom) / 2, 2);
  EXPECT_TRUE(Said("jobs").empty());  // nothing printed, nothing to report
}

TEST_F(MenuBarTest, TheTracePaneIsAnOwnedTopLevelTraceViewerDockedAtTheWindowsEdge) {
  Open();
  EXPECT_EQ(FindWindowA(kTraceViewerClass, nullptr), nullptr);  // off by default
  AltKeys('V', {'T'});
  ASSERT_TRUE(PumpUntil([&] { return window->TracePane() != nullptr; }));
  HWND trace = window->TracePane();
  EXPECT_EQ(FindWindowA(kTraceViewerClass, nullptr), trace);
  EXPECT_EQ(GetWindow(trace, GW_OWNER), window->Handle());
  EXPECT_TRUE(GetWindowLongW(trace, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  auto docked = [&] {
    RECT main, pane;
    GetWindowRect(window->Handle(), &main);
    GetWindowRect(trace, &pane);
    return pane.left == main.right && pane.top == main.top && pane.bottom == main.bottom;
  };
  EXPECT_TRUE(docked());
  SetWindowPos(window->Handle(), nullptr, 10, 50, 700, 500, SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil(docked));
  // Maximised, the window leaves the pane its room on screen.
  ShowWindow(window->Handle(), SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] {
    RECT pane;
    GetWindowRect(trace, &pane);
    return IsZoomed(window->Handle()) && docked() && pane.right <= GetSystemMetrics(SM_CXSCREEN);
  }));
  ShowWindow(window->Handle(), SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(window->Handle()) && docked(); }));

  // The plug-in's lines arrive while its command runs.
  ClickBookmark(outline.chapter3);
  ASSERT_TRUE(PumpUntil([&] { return Model().Selection().size() == 1; }));
  sheafkit::DialogAnswerer answerer([&](HWND) { Keys({VK_ESCAPE}); });
  AltKeys('E', {'S'});
  ASSERT_TRUE(PumpUntil([&] { return !Said("jobs").empty(); }));
  EXPECT_THAT(sheafwindow::TraceWindowText(trace), HasSubstr("ss2\r\n"));
  EXPECT_THAT(sheafwindow::TraceWindowText(trace), HasSubstr("ups1\r\nups5\r\nups6\r\n"));

  AltKeys('V', {'T'});
  ASSERT_TRUE(PumpUntil([&] { return window->TracePane() == nullptr; }));
  EXPECT_EQ(FindWindowA(kTraceViewerClass, nullptr), nullptr);
}

TEST_F(MenuBarTest, FileCloseEndsTheWindowsLoopWithNothingLeft) {
  Open(true, true);
  HWND main = window->Handle(), trace = window->TracePane(), tree = window->Pane().Handle();
  ASSERT_NE(trace, nullptr);
  AltKeys('F', {'C'});
  EXPECT_EQ(window->Run(), 0);  // returns once the window is closed
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(trace));
  EXPECT_FALSE(IsWindow(tree));
  EXPECT_EQ(FindWindowA(kTraceViewerClass, nullptr), nullptr);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // the loop's end, taken here
}

TEST_F(MenuBarTest, AltF4ClosesTheWindowFromThePaneAndFromThePage) {
  for (const bool fromPage : {false, true}) {
    SCOPED_TRACE(fromPage ? "from the page view" : "from the bookmarks pane");
    if (window) {
      TearDown();
      SetUp();
    }
    Open();
    HWND main = window->Handle();
    if (fromPage) {
      ClickAt(window->Page().Handle(), CentreOf(window->Page().Handle()));
      ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window->Page().Handle(); }));
    }
    Keys({VK_F4}, {VK_MENU});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main); }));
  }
}

TEST_F(MenuBarTest, TheProgramsManifestBringsVersionSixOfTheCommonControls) {
  Open();
  // The controls' module, as the program's activation context resolves it:
  // the side-by-side assembly the manifest names (Wine's says 5.81 of itself).
  HMODULE controls = GetModuleHandleA("comctl32.dll");
  ASSERT_NE(controls, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(controls, path, MAX_PATH);
  std::string lower(path);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_THAT(lower, HasSubstr("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."));
}

// The window's system menu holds its own items, none of Wine's.
TEST_F(MenuBarTest, TheSystemMenuHoldsOnlyTheWindowsOwnItems) {
  Open();
  HMENU menu = GetSystemMenu(window->Handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  const std::set<UINT> own = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
  int items = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    ++items;
    wchar_t text[100] = {};
    GetMenuStringW(menu, UINT(i), text, 100, MF_BYPOSITION);
    EXPECT_TRUE(own.count(GetMenuItemID(menu, i))) << "item " << i << ": " << sheafwindow::Utf8(text);
  }
  EXPECT_EQ(items, 6);
}

// The title bar and the task switcher show the product's own icon, at both sizes.
TEST_F(MenuBarTest, TheWindowShowsTheProductsIcon) {
  Open();
  for (const auto& [which, size] : {std::make_pair(ICON_BIG, SM_CXICON), std::make_pair(ICON_SMALL, SM_CXSMICON)}) {
    const int side = GetSystemMetrics(size);
    // Shared, a resource's icon is one handle wherever it is loaded.
    const HANDLE ours =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SHEAFHOST), IMAGE_ICON, side, side, LR_SHARED);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(reinterpret_cast<HANDLE>(SendMessageW(window->Handle(), WM_GETICON, which, 0)), ours) << side;
  }
}

}  // namespace
