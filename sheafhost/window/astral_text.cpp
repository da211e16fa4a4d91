/*
 * Text is cut into pieces that are either ordinary text, drawn in the caller's font, or one
 * character beyond U+FFFF, drawn by glyph index in the first face that maps it. Pieces does the
 * cutting and first has Prepare collect the faces, which are kept until another font is selected
 * into the DC. Lines measures through Width, which adds up the pieces. Draw first splits the text
 * into runs of one direction and cuts only the left-to-right ones. The caller's font must already
 * be selected into the DC for each of these.
 */
#include "sheafhost/window/astral_text.h"

#include <usp10.h>

#include <algorithm>

#include "sheafhost/window/ui_font.h"

namespace sheafwindow {
namespace {

bool High(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Font tables store their numbers high byte first.
std::uint32_t Big16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t Big32(const unsigned char* p) { return Big16(p) << 16 | Big16(p + 2); }

constexpr DWORD kCmapTag = 'c' | 'm' << 8 | 'a' << 16 | DWORD('p') << 24;  // as GetFontData takes it

// The groups of the font's first format 12 character map (characters to
// glyphs beyond U+FFFF), sorted by their first character; none when it has none.
template <typename Range>
std::vector<Range> AstralMap(HDC dc) {
  std::vector<Range> groups;
  const DWORD size = GetFontData(dc, kCmapTag, 0, nullptr, 0);
  if (size == GDI_ERROR || size < 4) return groups;
  std::vector<unsigned char> table(size);
  if (GetFontData(dc, kCmapTag, 0, table.data(), size) != size) return groups;
  const std::uint32_t subtables = Big16(&table[2]);
  // Record i takes the 8 bytes from 4 + 8 * i, with the subtable's offset in its last four; the
  // first record therefore needs a table of at least 12 bytes.
  for (std::uint32_t i = 0; i < subtables && 4 + 8 * (i + 1) <= size; ++i) {
    const std::uint32_t at = Big32(&table[4 + 8 * i + 4]);
    if (at + 16 > size || Big16(&table[at]) != 12) continue;
    const std::uint32_t count = Big32(&table[at + 12]);
    // Divided rather than multiplied, as 12 * count could wrap in 32 bits. With 100 bytes left, 8
    // groups fit and a count of 9 is refused; the search then goes on to the next subtable.
    if (count > (size - at - 16) / 12) continue;  // a damaged table
    for (std::uint32_t g = 0; g < count; ++g) {
      const unsigned char* group = &table[at + 16 + 12 * g];
      groups.push_back({Big32(group), Big32(group + 4), Big32(group + 8)});
    }
    // Pieces finds a character's group by binary search, which needs this order.
    std::sort(groups.begin(), groups.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    break;
  }
  return groups;
}

}  // namespace

bool HasAstral(const std::wstring& text) {
  // Written as i + 1 < size() because size() - 1 would wrap on an empty text.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (High(text[i]) && Low(text[i + 1])) return true;
  return false;
}

void AstralText::Prepare(HDC dc) {
  HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  if (font == m_for) return;
  // Noted before anything can fail, so a font that cannot be read is not tried again on each call;
  // it just leaves no faces.
  m_for = font;
  m_faces.clear();
  LOGFONTW wanted = {};
  if (font == nullptr || GetObjectW(font, sizeof wanted, &wanted) == 0) return;
  Face own;
  own.font = font;
  own.map = AstralMap<Range>(dc);
  // First in the list, so the font's own glyph wins over a linked face's. It is kept even with an
  // empty map, which the lookup passes over.
  m_faces.push_back(std::move(own));
  for (const std::wstring& face : LinkedFaces(wanted.lfFaceName)) {
    // Only the name changes: height, weight and slant stay those of the caller's font.
    LOGFONTW linked = wanted;
    lstrcpynW(linked.lfFaceName, face.c_str(), LF_FACESIZE);
    Face f;
    f.owned.Reset(CreateFontIndirectW(&linked));
    if (!f.owned) continue;
    f.font = f.owned.Get();
    {
      // GetFontData reads the font selected into the DC. The inner scope ends the selection before
      // f can go away with the font it owns.
      ScopedSelection in(dc, f.font);
      f.map = AstralMap<Range>(dc);
    }
    if (!f.map.empty()) m_faces.push_back(std::move(f));
  }
}

std::vector<AstralText::Piece> AstralText::Pieces(HDC dc, const std::wstring& text) {
  Prepare(dc);
  std::vector<Piece> pieces;
  Piece run;
  for (size_t i = 0; i < text.size(); ++i) {
    // Half a pair on its own stays in the text run.
    if (!(i + 1 < text.size() && High(text[i]) && Low(text[i + 1]))) {
      run.text += text[i];
      continue;
    }
    // U+1F600 is stored as D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const std::uint32_t c = 0x10000 + ((std::uint32_t(text[i]) - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
    ++i;
    Piece glyph;
    for (const Face& face : m_faces) {
      // Finds the first group that starts after c, so the one before it is the candidate. If that
      // starts at 0x1F600 with glyph 500, then 0x1F603 is glyph 503.
      auto after = std::upper_bound(face.map.begin(), face.map.end(), c,
                                    [](std::uint32_t v, const Range& r) { return v < r.first; });
      if (after == face.map.begin()) continue;
      const Range& r = *(after - 1);
      const std::uint32_t index = r.glyph + (c - r.first);
      // Past the group's end, glyph 0 (the missing glyph) or an index too big for a WORD: the next
      // face is tried.
      if (c > r.last || index == 0 || index > 0xFFFF) continue;
      glyph.font = face.font;
      glyph.glyph = WORD(index);
      break;
    }
    if (glyph.font == nullptr) {
      run.text += L'\xFFFF';  // one missing glyph, for one character
      continue;
    }
    // The text gathered so far goes in ahead of the glyph, keeping reading order.
    if (!run.text.empty()) pieces.push_back(std::move(run));
    run = Piece();
    pieces.push_back(std::move(glyph));
  }
  if (!run.text.empty()) pieces.push_back(std::move(run));
  return pieces;
}

int AstralText::PieceWidth(HDC dc, const Piece& piece) {
  SIZE size = {};
  if (piece.font == nullptr) {
    GetTextExtentPoint32W(dc, piece.text.c_str(), int(piece.text.size()), &size);
  } else {
    ScopedSelection in(dc, piece.font);
    GetTextExtentPointI(dc, const_cast<WORD*>(&piece.glyph), 1, &size);
  }
  return size.cx;
}

std::vector<AstralText::Run> AstralText::VisualRuns(const std::wstring& text, bool rightToLeft) {
  // ScriptItemize adds a closing item after the last real one, so the array is one longer than the
  // count it is given. That count is at least 2, the least it accepts.
  std::vector<SCRIPT_ITEM> items(text.size() + 2);
  SCRIPT_CONTROL control = {};
  SCRIPT_STATE state = {};
  state.uBidiLevel = rightToLeft ? 1 : 0;
  int count = 0;
  if (text.empty() ||
      FAILED(ScriptItemize(text.c_str(), int(text.size()), int(items.size()) - 1, &control, &state, items.data(),
                           &count)) ||
      count <= 0)
    return {{text, rightToLeft}};
  std::vector<BYTE> levels(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) levels[size_t(i)] = BYTE(items[size_t(i)].a.s.uBidiLevel);
  std::vector<int> visual(static_cast<size_t>(count));
  if (FAILED(ScriptLayout(count, levels.data(), visual.data(), nullptr))) return {{text, rightToLeft}};
  std::vector<Run> runs;
  // Goes left to right on the line. Latin followed by Hebrew in a right-to-left line has levels 2
  // and 1, so the Hebrew comes first; an odd level means right-to-left.
  for (int v : visual) {
    // A run ends where the next item starts; for the last one that is the closing item, at the
    // text's end.
    const int from = items[size_t(v)].iCharPos, to = items[size_t(v) + 1].iCharPos;
    runs.push_back({text.substr(size_t(from), size_t(to - from)), (levels[size_t(v)] & 1) != 0});
  }
  return runs;
}

int AstralText::Width(HDC dc, const std::wstring& text) {
  int width = 0;
  for (const Piece& piece : Pieces(dc, text)) width += PieceWidth(dc, piece);
  return width;
}

void AstralText::Draw(HDC dc, int x, int top, int right, const std::wstring& text, bool rightToLeft) {
  // On one baseline: the faces' ascents differ.
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int baseline = top + metrics.tmAscent;
  const RECT clip = {x, top, right, top + metrics.tmHeight + metrics.tmExternalLeading};
  const UINT align = SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  const int mode = SetBkMode(dc, TRANSPARENT);
  for (const Run& run : VisualRuns(text, rightToLeft)) {
    // Wine puts a surrogate pair in a left-to-right run: a right-to-left
    // one is text ExtTextOutW draws whole, in reading order and joined.
    if (run.rightToLeft) {
      if (x >= right) break;
      SIZE size = {};
      GetTextExtentPoint32W(dc, run.text.c_str(), int(run.text.size()), &size);
      ExtTextOutW(dc, x, baseline, ETO_CLIPPED | ETO_RTLREADING, &clip, run.text.c_str(), UINT(run.text.size()),
                  nullptr);
      x += size.cx;
      continue;
    }
    for (const Piece& piece : Pieces(dc, run.text)) {
      // Leaves this run only, but x stays at or past the edge, so later runs draw nothing either.
      if (x >= right) break;
      const int width = PieceWidth(dc, piece);
      if (piece.font == nullptr) {
        ExtTextOutW(dc, x, baseline, ETO_CLIPPED, &clip, piece.text.c_str(), UINT(piece.text.size()), nullptr);
      } else {
        ScopedSelection in(dc, piece.font);
        ExtTextOutW(dc, x, baseline, ETO_CLIPPED | ETO_GLYPH_INDEX, &clip, reinterpret_cast<LPCWSTR>(&piece.glyph), 1,
                    nullptr);
      }
      x += width;
    }
  }
  SetBkMode(dc, mode);
  SetTextAlign(dc, align);
}

std::vector<std::wstring> AstralText::Lines(HDC dc, const std::wstring& text, int width) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (;;) {
    // With no further line end, find gives npos, which min turns into the text's end.
    const size_t end = std::min(text.find(L'\n', start), text.size());
    const std::wstring paragraph = text.substr(start, end - start);
    // Word by word: a word that alone is too wide stays whole on its line.
    std::wstring line;
    size_t at = 0;
    // The <= lets an empty paragraph through once, with an empty word.
    while (at <= paragraph.size()) {
      const size_t space = std::min(paragraph.find(L' ', at), paragraph.size());
      const std::wstring word = paragraph.substr(at, space - at);
      const std::wstring longer = line.empty() ? word : line + L' ' + word;
      // If five characters fit, "aa bb cc" gives "aa bb" and "cc"; the space at the break is
      // dropped.
      if (!line.empty() && Width(dc, longer) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      at = space + 1;
    }
    // Added even when empty, so blank lines are kept, a closing line end gives a last empty line
    // and an empty text gives one line.
    lines.push_back(line);
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace sheafwindow
