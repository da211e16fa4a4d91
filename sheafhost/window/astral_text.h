// Text with characters outside the Basic Multilingual Plane (most emoji:
// U+1F300 and on), drawn glyph by glyph: Wine's ExtTextOutW takes each half
// of a surrogate pair as a character of its own and draws two missing
// glyphs, even in a face that has the character. Here such a character is
// looked up in the font's own character map (its format 12 table, read with
// GetFontData), then in the faces linked to it (LinkedFaces, ui_font.h), and
// drawn by its glyph index (ETO_GLYPH_INDEX); the text around it is drawn
// as before, so Wine's own font links still serve CJK and Hangul. A
// character no face has is one missing glyph. A line's runs of either
// direction are put in their visual order by Uniscribe (ScriptItemize,
// ScriptLayout).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

// Whether the text holds a surrogate pair.
bool HasAstral(const std::wstring& text);

class AstralText {
 public:
  AstralText() = default;
  AstralText(const AstralText&) = delete;
  AstralText& operator=(const AstralText&) = delete;

  // The width of `text` as Draw draws it, in the font selected into `dc`.
  int Width(HDC dc, const std::wstring& text);
  // Draws `text` from (x, top) in the font selected into `dc` and the DC's
  // text colour, transparently, cut off at `right`; as a right-to-left
  // line when told so.
  void Draw(HDC dc, int x, int top, int right, const std::wstring& text, bool rightToLeft = false);
  // The text's lines: broken at its line ends, and at spaces where a line
  // would be wider than `width`.
  std::vector<std::wstring> Lines(HDC dc, const std::wstring& text, int width);

 private:
  struct Range {
    std::uint32_t first, last, glyph;  // a format 12 group
  };
  struct Face {
    ScopedFont owned;  // a linked face made at the font's size (none for the font itself)
    HFONT font = nullptr;
    std::vector<Range> map;
  };
  struct Piece {  // a run drawn as text, or one character by its glyph
    std::wstring text;
    HFONT font = nullptr;  // a glyph's face
    WORD glyph = 0;
  };
  struct Run {  // of one direction
    std::wstring text;
    bool rightToLeft;
  };
  static std::vector<Run> VisualRuns(const std::wstring& text, bool rightToLeft);
  void Prepare(HDC dc);
  std::vector<Piece> Pieces(HDC dc, const std::wstring& text);
  int PieceWidth(HDC dc, const Piece& piece);

  HFONT m_for = nullptr;  // the font the faces were found for
  std::vector<Face> m_faces;
};

}  // namespace sheafwindow
