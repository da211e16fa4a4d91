/*
 * Drives a real viewer window for tests: Open or OpenManual fills the host's model, then
 * OpenWindow builds the face, the window and the call observer over it and waits until the
 * keyboard is at the bookmarks pane. The input helpers turn clicks and keys into one batch for
 * SendInput, which only queues them, so a test must pump messages before it looks at the result.
 * Lines the window says collect in `said`, and render requests among them are answered with a
 * picture file in the test's folder.
 */
#include "tests/window/window_session.h"

#include <stdexcept>

#include "exchange/page_pictures.h"
#include "sheafhost/lib/job_report.h"
#include "sheafhost/lib/preview_run.h"
#include "sheafhost/lib/program_paths.h"
#include "tests/kit/windows.h"

namespace {

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Absolute input counts the primary screen as 65536 steps each way. The added 32768 aims at the
// middle of the pixel, so rounding down can't land on its neighbour: x = 960 on a 1920 wide screen
// gives 32785, which maps back to 960.5, inside pixel 960.
INPUT Mouse(POINT screen, DWORD flags) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = LONG((screen.x * 65536 + 32768) / GetSystemMetrics(SM_CXSCREEN));
  in.mi.dy = LONG((screen.y * 65536 + 32768) / GetSystemMetrics(SM_CYSCREEN));
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// One SendInput call for the whole batch keeps a person's own mouse or keyboard input from
// slipping in between its events.
void Send(std::vector<INPUT> inputs) { SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)); }

// Goes one level deep and deletes files only. The folder must be empty before RemoveDirectoryA can
// take it away, so a subfolder would make it stay.
void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") DeleteFileA((folder + "\\" + name).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

void WriteBitmapFile(const std::string& path, int width, int height, COLORREF colour, COLORREF lowerHalf) {
  // As the front makes it: a pixmap as pdftoppm writes one, made a bitmap.
  std::string ppm = "P6\n# a page\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i) {
    // i / width is the row. With height 80, rows 0 to 39 get `colour` and 40 to 79 `lowerHalf`;
    // with an odd height the middle row belongs to the lower half.
    const COLORREF c = i / width < height / 2 ? colour : lowerHalf;
    ppm += char(GetRValue(c));
    ppm += char(GetGValue(c));
    ppm += char(GetBValue(c));
  }
  if (!sheafhost::WriteWholeFile(path, sheafexchange::BitmapFromPixmap(ppm)))
    throw std::runtime_error("cannot write " + path);
}

// Reads the window's own title and its direct children, one line each, not the children's
// children. A text is cut at 1023 UTF-16 units; as UTF-8 these need at most 3 bytes each, so the
// 4096 bytes are enough.
std::string AllText(HWND window) {
  std::string all;
  auto textOf = [](HWND w) {
    wchar_t text[1024] = {};
    GetWindowTextW(w, text, 1024);
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8) + "\n";
  };
  all = textOf(window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    all += textOf(child);
  return all;
}

POINT CentreOf(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void WindowTest::SetUp() {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  // The process id and the test's name keep apart the folders of test programs running at the same
  // time.
  temp = std::string(base) + "sheafhost-window-" + std::to_string(GetCurrentProcessId()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
  CreateDirectoryA(temp.c_str(), nullptr);
  host = std::make_unique<sheafhost::Host>();
}

void WindowTest::TearDown() {
  // The order matters: the host holds a plain pointer to the observer, so it is taken back before
  // `noticing` goes. The window and the observer refer to the face, and the face to the host's
  // model, so the host goes last. `noticing` is null when a test never got as far as setting it.
  if (noticing) host->Tables().SetCallObserver(nullptr);
  window.reset();
  noticing.reset();
  face.reset();
  host.reset();
  sheafkit::PumpPending();
  RemoveFolder(temp);
}

void WindowTest::Open(bool withDocument, bool trace) {
  sheafhost::ViewerModel& m = Model();
  if (withDocument) {
    m.OpenDocument(20);
    outline.partI = m.AddBookmark("Part I", 0);
    outline.chapter1 = m.AddBookmark("Chapter 1", 2, outline.partI);
    outline.chapter2 = m.AddBookmark("Chapter 2", 5, outline.partI);
    outline.section21 = m.AddBookmark("Section 2.1", 6, outline.chapter2);
    outline.section22 = m.AddBookmark("Section 2.2", 8, outline.chapter2);
    outline.partII = m.AddBookmark("Part II", 12);
    outline.chapter3 = m.AddBookmark("Chapter 3", 13, outline.partII);
    outline.chapter4 = m.AddBookmark("Chapter 4", 16, outline.partII);
    // The literal is split after \x9C because a hex escape takes every hex digit that follows, and
    // the b and e of the next word are such digits.
    outline.appendix = m.AddBookmark(
        "Appendix \xE2\x80\x93 \xC3\x9C"
        "bersicht",
        18);  // UTF-8, as the front writes it
  }
  OpenWindow(withDocument ? "outline.pdf" : "", trace);
}

// Chapter i + 1 starts at zero-based page i, so with 3 chapters the pages are 0, 1 and 2.
// `outline` is not filled here.
void WindowTest::OpenManual(int chapters, bool allSelected) {
  sheafhost::ViewerModel& m = Model();
  m.OpenDocument(chapters);
  for (int i = 0; i < chapters; ++i) {
    const int b = m.AddBookmark("Chapter " + std::to_string(i + 1), i);
    if (allSelected) m.AddToSelection(b);
  }
  OpenWindow("manual.pdf", false);
}

// The main window's handle and the observer are in place before the module is loaded, so both are
// there for whatever it does while loading. An ASSERT leaves only the function it stands in, and
// needs that function to return void.
void WindowTest::OpenWindow(const std::string& title, bool trace) {
  sheafhost::ViewerModel& m = Model();
  face = std::make_unique<sheafwindow::ModelFace>(m, [this](bool stop) { host->Tables().StopPrinting(stop); });
  sheafwindow::ViewerWindowOptions options;
  options.title = title;
  options.pagesDir = temp;
  options.jobsOut = TempPath("jobs.json");
  options.jobsWhere = "out/jobs";
  options.trace = trace;
  options.progressBoxAfterMs = progressBoxAfterMs;
  options.pageLabels = pageLabels;
  if (preview) {
    // The module is loaded by the time either is asked for.
    options.preview.preview = [this] {
      return sheafhost::RunPreview(*host, GetModuleHandleA(sheafhost::ModulePath().c_str()));
    };
    options.preview.alone = [this](int b) {
      return sheafhost::PreviewAlone(*host, GetModuleHandleA(sheafhost::ModulePath().c_str()), b);
    };
  }
  options.say = [this](const std::string& line) {
    // The line is kept before it is served, so Said finds render requests too, even with
    // servePictures off. A result of 0 or less from the parser counts as no request.
    said.push_back(line);
    // The front's part: render the page asked for, as a file that appears whole.
    if (const int page = sheafexchange::ParseRenderRequest(line); page > 0 && servePictures)
      WriteBitmapFile(TempPath(sheafexchange::PictureFileName(page)), 60, 80, RGB(200, 0, 0), RGB(200, 0, 0));
  };
  window = std::make_unique<sheafwindow::ViewerWindow>(*face, options);
  std::string error;
  ASSERT_TRUE(window->Create(&error)) << error;
  noticing = std::make_unique<sheafwindow::NoticeAfterEachCall>(*face);
  host->Tables().SetCallObserver(noticing.get());
  host->Module().SetMainWindow(window->Handle());
  ASSERT_TRUE(host->LoadModule(sheafhost::ModulePath(), &error)) << error;
  std::string failed;
  ASSERT_TRUE(host->RunLoading(&failed)) << "loading stopped at " << failed;
  window->Refresh();
  window->Show();
  // Ready for input: the window in front, the keyboard at the bookmarks pane.
  ASSERT_TRUE(
      PumpUntil([&] { return GetForegroundWindow() == window->Handle() && GetFocus() == window->Pane().Handle(); }));
}

std::vector<std::string> WindowTest::Said(const std::string& kind) const {
  std::vector<std::string> out;
  // The space is part of the match: "jobs" takes "jobs 3 path" but neither "jobsite 3" nor a bare
  // "jobs".
  for (const std::string& line : said)
    if (line.compare(0, kind.size() + 1, kind + " ") == 0) out.push_back(line);
  return out;
}

bool WindowTest::PumpUntil(const std::function<bool()>& done, DWORD ms) { return sheafkit::PumpUntil(done, ms); }

// Held keys go down before the click and up after it in reverse order, as fingers would. Two
// clicks in one batch follow each other without a pause, which makes them a double click.
void WindowTest::ClickAt(HWND target, POINT client, std::vector<WORD> heldKeys, int clicks) {
  POINT screen = client;
  ClientToScreen(target, &screen);
  std::vector<INPUT> in;
  for (WORD k : heldKeys) in.push_back(Key(k, false));
  in.push_back(Mouse(screen, MOUSEEVENTF_MOVE));
  for (int i = 0; i < clicks; ++i) {
    in.push_back(Mouse(screen, MOUSEEVENTF_LEFTDOWN));
    in.push_back(Mouse(screen, MOUSEEVENTF_LEFTUP));
  }
  for (auto k = heldKeys.rbegin(); k != heldKeys.rend(); ++k) in.push_back(Key(*k, true));
  Send(in);
}

void WindowTest::Drag(HWND target, POINT from, POINT to) {
  ClientToScreen(target, &from);
  ClientToScreen(target, &to);
  // The stop halfway gives the target a move with the button down before the pointer reaches the
  // end.
  const POINT middle = {(from.x + to.x) / 2, (from.y + to.y) / 2};
  Send({Mouse(from, MOUSEEVENTF_MOVE), Mouse(from, MOUSEEVENTF_LEFTDOWN), Mouse(middle, MOUSEEVENTF_MOVE),
        Mouse(to, MOUSEEVENTF_MOVE), Mouse(to, MOUSEEVENTF_LEFTUP)});
}

void WindowTest::Wheel(HWND target, int notches) {
  POINT screen = CentreOf(target);
  ClientToScreen(target, &screen);
  INPUT wheel = Mouse(screen, MOUSEEVENTF_WHEEL);
  // A negative count survives the cast as two's complement: -1 notch is sent as -120.
  wheel.mi.mouseData = DWORD(notches * WHEEL_DELTA);
  Send({Mouse(screen, MOUSEEVENTF_MOVE), wheel});
}

void WindowTest::ClickBookmark(int bookmark, std::vector<WORD> heldKeys, int clicks) {
  HWND tree = window->Pane().Handle();
  HTREEITEM item = window->Pane().ItemOf(bookmark);
  ASSERT_NE(item, nullptr);
  // Scrolls the row into view and opens closed parents, without which there would be no rectangle
  // to click. The rectangle is that of the text alone (TRUE), so the click misses the indent and
  // the expand button.
  TreeView_EnsureVisible(tree, item);
  RECT r;
  ASSERT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
  ClickAt(tree, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}, heldKeys, clicks);
}

void WindowTest::Keys(std::vector<WORD> keys, std::vector<WORD> heldKeys) {
  std::vector<INPUT> in;
  for (WORD k : heldKeys) in.push_back(Key(k, false));
  for (WORD k : keys) {
    in.push_back(Key(k, false));
    in.push_back(Key(k, true));
  }
  for (auto k = heldKeys.rbegin(); k != heldKeys.rend(); ++k) in.push_back(Key(*k, true));
  Send(in);
}

void WindowTest::AltKeys(WORD letter, std::vector<WORD> then) {
  // Alt is up again before the further keys, so they reach the opened menu as plain letters: 'E'
  // with {'S'} opens the menu under E, then picks its item S.
  Send({Key(VK_MENU, false), Key(letter, false), Key(letter, true), Key(VK_MENU, true)});
  if (!then.empty()) Keys(then);
}
