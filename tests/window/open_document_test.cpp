// Another document in the window (exchange/open_document.h): a PDF dropped
// on it is asked of the front, and the front's answer is the window's next
// state: the document shown in place (its tree, title and pages; for
// viewing only, with why in the status bar and Extensions > &Sheafcast
// greyed), the password asked for (Cancel keeps the document), or an alert
// with why the file was not opened.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gmock/gmock.h>

#include <fstream>

#include "exchange/open_document.h"
#include "plugin/abi/menu_names.h"
#include "plugin/abi/window_titles.h"
#include "sheafhost/window/password_prompt.h"
#include "sheafhost/window/text.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/window/window_session.h"

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class OpenDocumentTest : public WindowTest {
 protected:
  // Drops `file` on the window as the shell does: a WM_DROPFILES with its HDROP, which the window frees.
  void Drop(const std::wstring& file) {
    const size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file.c_str(), file.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    PostMessageW(window->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  }
  // Drops a file of the test's folder and waits for the window's request.
  void DropAndWaitForTheRequest() {
    const std::string file = TempPath("new one.pdf");
    std::ofstream(file) << "%PDF-1.4\n";  // the front reads it, not the window
    Drop(sheafwindow::Wide(file));
    ASSERT_TRUE(PumpUntil([&] { return Said("open").size() == 1; }));
  }
  // The front's answer to request `n`, put in place whole.
  void Answer(int n, const sheafexchange::OpenAnswer& answer) {
    const std::string path = TempPath(sheafexchange::OpenAnswerFileName(n));
    std::ofstream(path + ".part", std::ios::binary) << sheafexchange::OpenAnswerText(answer);
    MoveFileExA((path + ".part").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  // A description of three pages and two bookmarks, as the front writes one.
  std::string Description() {
    const std::string path = TempPath("document-2.json");
    std::ofstream(path, std::ios::binary)
        << R"({"pages": 3, "title": "/home/me/new one.pdf", "bookmarks": [{"title": "Alpha", "page": 0}, )"
        << R"({"title": "Beta", "page": 2}]})";
    return path;
  }
  UINT PrintItemState() {
    HMENU extensions = GetSubMenu(GetMenu(window->Handle()), 2);
    SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(extensions), 2);
    for (int i = 0; i < GetMenuItemCount(extensions); ++i) {
      char text[128] = {};
      GetMenuStringA(extensions, UINT(i), text, sizeof text, MF_BYPOSITION);
      if (std::string(text) == "&Sheafcast") return GetMenuState(extensions, UINT(i), MF_BYPOSITION);
    }
    return UINT(-1);
  }
  // Whether a dialog of this thread (an alert, the password prompt) shows.
  static BOOL CALLBACK IsDialog(HWND w, LPARAM found) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && std::string(cls) == "#32770") *reinterpret_cast<bool*>(found) = true;
    return TRUE;
  }
  static bool DialogShown() {
    bool shown = false;
    EnumThreadWindows(GetCurrentThreadId(), IsDialog, reinterpret_cast<LPARAM>(&shown));
    return shown;
  }
  std::string Title() {
    wchar_t text[256] = {};
    GetWindowTextW(window->Handle(), text, 256);
    return sheafwindow::Utf8(text);
  }
};

TEST_F(OpenDocumentTest, ADroppedFileIsShownInPlaceForViewingOnly) {
  Open();
  ASSERT_NE(PrintItemState(), UINT(-1));
  EXPECT_FALSE(PrintItemState() & MF_GRAYED);
  DropAndWaitForTheRequest();
  // A Linux path, escaped: the space is %20.
  EXPECT_THAT(Said("open")[0], StartsWith("open 1 /"));
  EXPECT_THAT(Said("open")[0], EndsWith("/new%20one.pdf"));
  const size_t rendered = Said("render").size();
  DeleteFileA(TempPath("page-1.bmp").c_str());  // as the front does before it answers
  Answer(1, {sheafexchange::OpenAnswer::Opened, Description(), "printing is not allowed for this document"});
  ASSERT_TRUE(PumpUntil([&] { return Model().BookmarkCount() == 2; }));
  EXPECT_EQ(Model().BookmarkAt(Model().TopLevel()[1]).title, "Beta");
  EXPECT_EQ(Title(), std::string("new one.pdf") + kViewerTitleSuffix);  // its name, as the command line's is
  EXPECT_EQ(window->StatusText(0), "Page 1 of 3");
  EXPECT_EQ(window->StatusText(1), "For viewing only: printing is not allowed for this document");
  EXPECT_TRUE(PrintItemState() & MF_GRAYED);
  // The new document's first page is asked for: the last one's picture is not shown for it.
  ASSERT_TRUE(PumpUntil([&] { return Said("render").size() > rendered; }));
  EXPECT_EQ(Said("render").back(), "render 1");
  EXPECT_EQ(GetFocus(), window->Pane().Handle());
}

// The front's refusal, and a password prompt cancelled after a wrong
// password: the document shown stays, and nothing more is asked.
TEST_F(OpenDocumentTest, ARefusalIsAnAlertAndACancelledPasswordKeepsTheDocument) {
  Open();
  const int bookmarks = Model().BookmarkCount();
  std::vector<std::string> seen;
  sheafkit::DialogAnswerer answerer([&](HWND dialog) {
    seen.push_back(AllText(dialog));
    if (seen.size() == 2) Keys({'G', 'U', 'E', 'S', 'S', VK_RETURN});  // a wrong password, then OK
    else Keys({VK_ESCAPE});                                            // the alert read; the second prompt cancelled
  });
  DropAndWaitForTheRequest();
  Answer(1, {sheafexchange::OpenAnswer::Refused, "", "/home/me/new one.pdf: damaged (no cross-reference table)"});
  ASSERT_TRUE(PumpUntil([&] { return answerer.DialogsSeen() == 1 && !DialogShown(); }));
  EXPECT_THAT(seen[0], HasSubstr("new one.pdf: damaged (no cross-reference table)"));
  EXPECT_EQ(Model().BookmarkCount(), bookmarks);

  said.clear();
  DropAndWaitForTheRequest();
  EXPECT_THAT(Said("open")[0], StartsWith("open 2 "));
  Answer(2, {sheafexchange::OpenAnswer::Password, "", "Password for /home/me/new one.pdf: "});
  ASSERT_TRUE(PumpUntil([&] { return Said("password").size() == 1; }));
  EXPECT_THAT(seen[1], HasSubstr("Password for /home/me/new one.pdf"));
  EXPECT_EQ(Said("password")[0], "password 2 guess");
  Answer(2, {sheafexchange::OpenAnswer::Password, "", "Wrong password. Password for /home/me/new one.pdf: "});
  ASSERT_TRUE(PumpUntil([&] { return answerer.DialogsSeen() == 3 && !DialogShown(); }));
  EXPECT_THAT(seen[2], HasSubstr("Wrong password."));
  // Cancel: nothing more is said, nothing awaited.
  EXPECT_EQ(Said("password").size(), 1u);
  EXPECT_EQ(Model().BookmarkCount(), bookmarks);
  EXPECT_EQ(window->StatusText(1), "");
}

// File's recent files, as the front lists them: each by its name and
// folder, and chosen from the keyboard by its number, asked for as a file
// opened with the dialog is.
TEST_F(OpenDocumentTest, ARecentFileIsChosenByItsNumberInTheFileMenu) {
  std::ofstream(TempPath(sheafexchange::kRecentFilesFileName), std::ios::binary)
      << "/home/me/R&D notes.pdf\n/home/me/older.pdf\n";
  Open();
  HMENU file = GetSubMenu(GetMenu(window->Handle()), 0);
  SendMessageW(window->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(file, UINT(i), text, 256, MF_BYPOSITION);
    items.push_back(sheafwindow::Utf8(text));
  }
  EXPECT_THAT(items, ::testing::ElementsAre("&Open...\tCtrl+O", "", "&1 R&&D notes.pdf  (/home/me)",
                                            "&2 older.pdf  (/home/me)", "", "Print Set&up...", "", "&Close"));
  AltKeys('F', {'2'});
  ASSERT_TRUE(PumpUntil([&] { return Said("open").size() == 1; }));
  EXPECT_EQ(Said("open")[0], "open 1 /home/me/older.pdf");
  EXPECT_EQ(window->StatusText(1), "Opening older.pdf...");
}

}  // namespace
