// Titles in every script are drawn in the bookmarks pane: each row, read
// back from the screen, against a row of as many missing glyphs (U+FFFF, the
// face's box), and right-to-left titles in reading order, as right-to-left
// lines; emoji beyond U+FFFF as the face that has them draws them; and a long
// title's tooltip, read back from the screen, in its script too.
#include <usp10.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "sheafhost/window/text.h"
#include "sheafhost/window/win_handles.h"
#include "tests/window/window_session.h"

namespace {

using sheafwindow::Wide;

// Where a picture is not the background: the ink's rows of 0 and 1, cut to
// its bounding box, so that two drawings of one text compare equal wherever
// each was drawn.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> on;  // row by row
  bool operator==(const Ink& o) const { return width == o.width && height == o.height && on == o.on; }
  bool Empty() const { return width == 0; }
};

Ink InkOf(const std::vector<COLORREF>& pixels, int width, int height, COLORREF background) {
  int left = width, right = -1, top = height, bottom = -1;
  const auto dark = [&](int x, int y) {
    const COLORREF c = pixels[size_t(y * width + x)];
    const COLORREF b = background;
    return std::abs(GetRValue(c) - GetRValue(b)) + std::abs(GetGValue(c) - GetGValue(b)) +
               std::abs(GetBValue(c) - GetBValue(b)) >
           200;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (dark(x, y)) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  Ink ink;
  if (right < 0) return ink;
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ink.on.push_back(dark(x, y) ? 1 : 0);
  return ink;
}

// The ink of each line of a picture: the bands of rows with ink, top down.
std::vector<Ink> LinesOf(const std::vector<COLORREF>& pixels, int width, int height, COLORREF background) {
  std::vector<Ink> lines;
  int from = -1;
  for (int y = 0; y <= height; ++y) {
    bool inked = false;
    if (y < height) {
      std::vector<COLORREF> row(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
      inked = !InkOf(row, width, 1, background).Empty();
    }
    if (inked && from < 0) from = y;
    if (!inked && from >= 0) {
      std::vector<COLORREF> band(pixels.begin() + from * width, pixels.begin() + y * width);
      lines.push_back(InkOf(band, width, y - from, background));
      from = -1;
    }
  }
  return lines;
}

// Columns [from, to) of a picture `width` wide.
std::vector<COLORREF> Columns(const std::vector<COLORREF>& pixels, int width, int height, int from, int to) {
  std::vector<COLORREF> part;
  for (int y = 0; y < height; ++y)
    part.insert(part.end(), pixels.begin() + y * width + from, pixels.begin() + y * width + to);
  return part;
}

// The pixels of a rectangle of a DC, as 0x00BBGGRR.
std::vector<COLORREF> PixelsOf(HDC from, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  sheafwindow::ScopedMemoryDc dc(CreateCompatibleDC(from));
  sheafwindow::ScopedBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  std::vector<COLORREF> pixels(size_t(w) * h);
  if (!bitmap || bits == nullptr) return pixels;
  {
    sheafwindow::ScopedSelection into(dc.Get(), bitmap.Get());
    BitBlt(dc.Get(), 0, 0, w, h, from, r.left, r.top, SRCCOPY);
    GdiFlush();
  }
  const auto* bgrx = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = RGB((bgrx[i] >> 16) & 0xff, (bgrx[i] >> 8) & 0xff, bgrx[i] & 0xff);
  return pixels;
}

// `text` drawn in `font` on the window's colours, as the tree draws an item that is not selected.
Ink Drawn(HFONT font, const std::wstring& text, UINT options) {
  const RECT r = {0, 0, 600, 40};
  sheafwindow::ScopedWindowDc screen(nullptr);
  sheafwindow::ScopedMemoryDc dc(CreateCompatibleDC(screen.Dc()));
  sheafwindow::ScopedBitmap bitmap(CreateCompatibleBitmap(screen.Dc(), r.right, r.bottom));
  {
    sheafwindow::ScopedSelection into(dc.Get(), bitmap.Get());
    sheafwindow::ScopedSelection inFont(dc.Get(), font);
    FillRect(dc.Get(), &r, GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(dc.Get(), GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc.Get(), GetSysColor(COLOR_WINDOW));
    ExtTextOutW(dc.Get(), 4, 4, options, nullptr, text.c_str(), UINT(text.size()), nullptr);
  }
  sheafwindow::ScopedMemoryDc reader(CreateCompatibleDC(screen.Dc()));
  sheafwindow::ScopedSelection back(reader.Get(), bitmap.Get());
  return InkOf(PixelsOf(reader.Get(), r), r.right, r.bottom, GetSysColor(COLOR_WINDOW));
}

// `text` shaped by Uniscribe in `face` at the size of `like`, drawn as Drawn
// draws: how that face draws characters beyond U+FFFF, which ExtTextOutW
// cannot take under Wine.
Ink Shaped(HFONT like, const wchar_t* face, const std::wstring& text) {
  LOGFONTW font = {};
  GetObjectW(like, sizeof font, &font);
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  sheafwindow::ScopedFont inFace(CreateFontIndirectW(&font));
  const RECT r = {0, 0, 600, 40};
  sheafwindow::ScopedWindowDc screen(nullptr);
  sheafwindow::ScopedMemoryDc dc(CreateCompatibleDC(screen.Dc()));
  sheafwindow::ScopedBitmap bitmap(CreateCompatibleBitmap(screen.Dc(), r.right, r.bottom));
  {
    sheafwindow::ScopedSelection into(dc.Get(), bitmap.Get());
    sheafwindow::ScopedSelection selected(dc.Get(), inFace.Get());
    FillRect(dc.Get(), &r, GetSysColorBrush(COLOR_WINDOW));
    SetTextColor(dc.Get(), GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc.Get(), TRANSPARENT);
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    if (SUCCEEDED(ScriptStringAnalyse(dc.Get(), text.c_str(), int(text.size()), int(text.size()) * 2 + 16, -1,
                                      SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &analysis))) {
      ScriptStringOut(analysis, 4, 4, 0, nullptr, 0, 0, FALSE);
      ScriptStringFree(&analysis);
    }
  }
  sheafwindow::ScopedMemoryDc reader(CreateCompatibleDC(screen.Dc()));
  sheafwindow::ScopedSelection back(reader.Get(), bitmap.Get());
  return InkOf(PixelsOf(reader.Get(), r), r.right, r.bottom, GetSysColor(COLOR_WINDOW));
}

// As many boxes (U+FFFF) as the text has characters.
std::string Boxes(const std::string& utf8) {
  std::string boxes;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) boxes += "\xEF\xBF\xBF";
  return boxes;
}

struct Script {
  const char* name;
  const char* title;  // UTF-8, as the front gives it
};

const std::array<Script, 6> kScripts = {{
    {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE9\xA2\x98"},                           // 中文标题
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x82\xBF\xE3\x82\xA4"},  // 日本語のタイ
    {"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\xEC\xA0\x9C\xEB\xAA\xA9"},                // 한국어제목
    {"Hebrew", "\xD7\x9B\xD7\x95\xD7\xAA\xD7\xA8\xD7\xAA"},                                    // כותרת
    {"Arabic", "\xD8\xB9\xD9\x86\xD9\x88\xD8\xA7\xD9\x86"},                                    // عنوان
    {"Greek", "\xCE\xA4\xCE\xAF\xCF\x84\xCE\xBB\xCE\xBF\xCF\x82"},                             // Τίτλος
}};

// Emoji beyond U+FFFF: some the window's face has itself, some only a face
// linked to it (scripts/with_wine.sh); each is drawn as that face draws it.
struct Emoji {
  const char* name;
  const char* title;
  const wchar_t* face;
};
const std::array<Emoji, 2> kEmoji = {{
    {"emoticons", "\xF0\x9F\x98\x80\xF0\x9F\x98\x83", L"DejaVu Sans"},    // 😀😃
    {"rocket and book", "\xF0\x9F\x9A\x80\xF0\x9F\x93\x96", L"Symbola"},  // 🚀📖
}};

// Hebrew, then a Latin word and a number: "פרק Intro 5".
const char kMixed[] = "\xD7\xA4\xD7\xA8\xD7\xA7 Intro 5";

class ScriptsTest : public WindowTest {
 protected:
  // Each script's title, then its row of boxes.
  void OpenScripts() {
    sheafhost::ViewerModel& m = Model();
    m.OpenDocument(int(kScripts.size()) * 2);
    m.AddBookmark("Scripts", 0);  // where the tree's caret and its focus frame go
    for (const Script& s : kScripts) {
      titles.push_back(m.AddBookmark(s.title, 0));
      boxes.push_back(m.AddBookmark(Boxes(s.title), 0));
    }
    mixedTitle = m.AddBookmark(kMixed, 0);
    for (const Emoji& e : kEmoji) emoji.push_back(m.AddBookmark(e.title, 0));
    hebrewAndEmoji = m.AddBookmark(std::string(kScripts[3].title) + " " + kEmoji[1].title, 0);
    OpenWindow("scripts.pdf", false);
  }
  // The pixels of a bookmark's row as the screen shows it, from its text's left to the pane's edge.
  std::vector<COLORREF> RowPixels(int bookmark, int* width, int* height) {
    HWND tree = window->Pane().Handle();
    RECT row = {};
    *width = *height = 0;
    if (!TreeView_GetItemRect(tree, window->Pane().ItemOf(bookmark), &row, TRUE)) return {};
    RECT client;
    GetClientRect(tree, &client);
    row.right = client.right;  // the text's own box may be narrower than the ink of a fallback face
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&row), 2);
    sheafwindow::ScopedWindowDc screen(nullptr);
    *width = row.right - row.left;
    *height = row.bottom - row.top;
    return PixelsOf(screen.Dc(), row);
  }
  // The ink of a bookmark's row as the screen shows it.
  Ink RowOnScreen(int bookmark) {
    int width = 0, height = 0;
    const std::vector<COLORREF> pixels = RowPixels(bookmark, &width, &height);
    return InkOf(pixels, width, height, GetSysColor(COLOR_WINDOW));
  }
  HFONT TreeFont() { return reinterpret_cast<HFONT>(SendMessageW(window->Pane().Handle(), WM_GETFONT, 0, 0)); }

  std::vector<int> titles, boxes, emoji;
  int mixedTitle = -1, hebrewAndEmoji = -1;
};

TEST_F(ScriptsTest, EachScriptsTitleIsDrawnInGlyphsNotBoxes) {
  OpenScripts();
  ASSERT_TRUE(PumpUntil([&] { return !RowOnScreen(boxes.back()).Empty(); })) << "the pane is not painted";
  PumpUntil([] { return false; }, 300);  // whatever else is to paint
  for (size_t i = 0; i < kScripts.size(); ++i) {
    const Ink title = RowOnScreen(titles[i]), box = RowOnScreen(boxes[i]);
    ASSERT_FALSE(title.Empty()) << kScripts[i].name;
    EXPECT_FALSE(title == box) << kScripts[i].name << ": drawn as boxes";
    // And the boxes row is what the face draws for characters it lacks.
    EXPECT_EQ(box, Drawn(TreeFont(), Wide(Boxes(kScripts[i].title)), 0)) << kScripts[i].name;
  }
}

TEST_F(ScriptsTest, RightToLeftTitlesReadRightToLeft) {
  OpenScripts();
  ASSERT_TRUE(PumpUntil([&] { return !RowOnScreen(boxes.back()).Empty(); })) << "the pane is not painted";
  PumpUntil([] { return false; }, 300);
  for (const char* name : {"Hebrew", "Arabic"}) {
    size_t i = 0;
    while (std::string(kScripts[i].name) != name) ++i;
    const std::wstring logical = Wide(kScripts[i].title);
    const std::wstring reversed(logical.rbegin(), logical.rend());
    const Ink row = RowOnScreen(titles[i]);
    // Left to right in the order stored, character by character, reads wrong.
    EXPECT_FALSE(row == Drawn(TreeFont(), logical, ETO_IGNORELANGUAGE)) << name << ": drawn in the stored order";
    if (std::string(name) == "Hebrew") {  // no joining: the reading order is the stored order reversed
      EXPECT_EQ(row, Drawn(TreeFont(), reversed, ETO_IGNORELANGUAGE)) << name;
    }
  }
  // A title that starts right to left is a right-to-left line: its Latin
  // word and number go to its left, not after it on the right.
  const Ink mixed = RowOnScreen(mixedTitle);
  EXPECT_EQ(mixed, Drawn(TreeFont(), Wide(kMixed), ETO_RTLREADING));
  EXPECT_FALSE(mixed == Drawn(TreeFont(), Wide(kMixed), 0)) << "laid out left to right";
}

// Wine's tree takes each half of a surrogate pair for a character: the
// pane draws such titles itself, glyph by glyph from the faces that have them.
TEST_F(ScriptsTest, EmojiBeyondTheBasicPlaneAreDrawnAsTheirFacesDrawThem) {
  OpenScripts();
  ASSERT_TRUE(PumpUntil([&] { return !RowOnScreen(emoji.back()).Empty(); })) << "the pane is not painted";
  PumpUntil([] { return false; }, 300);
  for (size_t i = 0; i < kEmoji.size(); ++i) {
    const Ink row = RowOnScreen(emoji[i]);
    const std::wstring title = Wide(kEmoji[i].title);
    EXPECT_FALSE(row == Drawn(TreeFont(), title, 0)) << kEmoji[i].name << ": drawn as Wine draws them, in boxes";
    EXPECT_FALSE(row == Drawn(TreeFont(), Wide(Boxes(kEmoji[i].title)), 0)) << kEmoji[i].name << ": a box each";
    EXPECT_EQ(row, Shaped(TreeFont(), kEmoji[i].face, title)) << kEmoji[i].name;
  }
}

// A right-to-left title with emoji: a right-to-left line whose emoji are
// drawn. "כותרת 🚀📖" reads from the right: the Hebrew word on the right, as
// its row alone shows it, and left of it the emoji, as their row shows them.
TEST_F(ScriptsTest, EmojiInARightToLeftTitleAreDrawnInItsReadingOrder) {
  OpenScripts();
  ASSERT_TRUE(PumpUntil([&] { return !RowOnScreen(hebrewAndEmoji).Empty(); })) << "the pane is not painted";
  PumpUntil([] { return false; }, 300);
  const Ink emojiAlone = RowOnScreen(emoji[1]), hebrewAlone = RowOnScreen(titles[3]);
  int width = 0, height = 0;
  const std::vector<COLORREF> row = RowPixels(hebrewAndEmoji, &width, &height);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // The row's columns from its ink's left edge: the emoji's width of them, then the rest.
  int left = 0;
  while (left < width && InkOf(Columns(row, width, height, left, left + 1), 1, height, background).Empty()) ++left;
  ASSERT_LT(left + emojiAlone.width, width);
  const Ink leftPart =
      InkOf(Columns(row, width, height, left, left + emojiAlone.width), emojiAlone.width, height, background);
  const Ink rightPart = InkOf(Columns(row, width, height, left + emojiAlone.width, width),
                              width - left - emojiAlone.width, height, background);
  EXPECT_EQ(leftPart, emojiAlone) << "the emoji, drawn, on the left";
  EXPECT_EQ(rightPart, hebrewAlone) << "the Hebrew word on the right, in its reading order";
}

// A long title's tooltip gives it whole, in its script: the tip's first
// line, read back from the screen, against the tip of a title of as many
// boxes, and against what Wine draws for emoji (two boxes each).
TEST_F(ScriptsTest, ALongTitlesTooltipShowsItsScriptNotBoxes) {
  preview = true;
  struct Long {
    const char* name;
    std::string title;
    int wrongWay;  // ExtTextOutW's options that draw it wrong, in boxes or in the stored order; -1: none
  };
  const auto repeated = [](const char* word, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += (i > 0 ? " " : "") + std::string(word);
    return text;
  };
  // Longer than the narrowed pane is wide, shorter than a tip's line.
  const std::vector<Long> cases = {{"Chinese", repeated(kScripts[0].title, 5), -1},
                                   {"Arabic", repeated(kScripts[4].title, 5), ETO_IGNORELANGUAGE},
                                   {"emoji", repeated(kEmoji[1].title, 8), 0}};
  sheafhost::ViewerModel& m = Model();
  m.OpenDocument(int(cases.size()) * 2 + 1);
  m.AddBookmark("Scripts", 0);
  std::vector<int> longTitles, longBoxes;
  for (size_t i = 0; i < cases.size(); ++i) {
    longTitles.push_back(m.AddBookmark(cases[i].title, int(i) * 2 + 1));
    longBoxes.push_back(m.AddBookmark(Boxes(cases[i].title), int(i) * 2 + 2));
  }
  OpenWindow("scripts.pdf", false);
  HWND tree = window->Pane().Handle(), tip = window->SelectionTooltip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->Pane().Filled() && !RowOnScreen(longBoxes.back()).Empty(); }));
  RECT pane;
  GetWindowRect(tree, &pane);
  POINT edge = {pane.right + 2, (pane.top + pane.bottom) / 2};  // the splitter
  ScreenToClient(window->Handle(), &edge);
  Drag(window->Handle(), edge, {edge.x - (pane.right - pane.left) + 150, edge.y});
  ASSERT_TRUE(PumpUntil([&] {
    RECT now;
    GetWindowRect(tree, &now);
    return now.right - now.left <= 160;
  })) << "the pane is not narrowed";
  // The first line of the tip shown over a bookmark's row, once it shows that bookmark's title.
  const auto tipTitle = [&](int bookmark) -> Ink {
    RECT row;
    if (!TreeView_GetItemRect(tree, window->Pane().ItemOf(bookmark), &row, TRUE)) return {};
    ClickAt(tree, POINT{row.left + 8, (row.top + row.bottom) / 2}, {}, 0);  // the pointer rests there
    const std::string title = Model().BookmarkAt(bookmark).title;
    if (!PumpUntil([&] { return IsWindowVisible(tip) && AllText(tip).rfind(title + "\n", 0) == 0; })) {
      ADD_FAILURE() << "no tip for " << title << ": [" << AllText(tip) << "]";
      return {};
    }
    PumpUntil([] { return false; }, 300);  // painted
    RECT client;
    GetClientRect(tip, &client);
    MapWindowPoints(tip, nullptr, reinterpret_cast<POINT*>(&client), 2);
    sheafwindow::ScopedWindowDc screen(nullptr);
    const COLORREF background = COLORREF(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0));
    const std::vector<Ink> lines =
        LinesOf(PixelsOf(screen.Dc(), client), client.right - client.left, client.bottom - client.top, background);
    EXPECT_EQ(lines.size(), 2u) << title << ": the title and what it prints alone";
    return lines.empty() ? Ink{} : lines.front();
  };
  const HFONT tipFont = reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_FALSE(window->Pane().ClippedTitle(longTitles[i]).empty()) << "the row shows the title whole";
    const Ink title = tipTitle(longTitles[i]), boxed = tipTitle(longBoxes[i]);
    ASSERT_FALSE(title.Empty());
    EXPECT_FALSE(title == boxed) << "drawn as boxes";
    EXPECT_EQ(boxed, Drawn(tipFont, Wide(Boxes(cases[i].title)), 0)) << "the boxes are the face's own";
    if (cases[i].wrongWay >= 0) {
      EXPECT_FALSE(title == Drawn(tipFont, Wide(cases[i].title), UINT(cases[i].wrongWay)))
          << "drawn in boxes or in the stored order";
    }
  }
}

}  // namespace
