// Titles come from documents: a title shown on a terminal or in a message
// goes through Printable, so that no escape sequence, NUL or line break in it
// can act on the terminal or break "one bookmark a line".
#pragma once

#include <cstdio>
#include <string>

#include "exchange/utf8.h"

namespace sheafexchange {

// UTF-8 text with control characters (C0, DEL, C1) and bytes that are not
// UTF-8 shown as escapes: \n, \r, \t, \xHH for the rest, \u{HHHH} for C1.
inline std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  char escape[16];
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else {
        std::snprintf(escape, sizeof escape, "\\x%02X", c);
        out += escape;
      }
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {  // C1 controls
      std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned char>(text[i + 1]));
      out += escape;
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  return out;
}

// What a message shows of an input it names (a printer's name, an option's
// value, a title, a line it refuses): at most kQuotedBytes of it, cut on a
// character's boundary, "..." where it was cut. Printable still applies.
constexpr size_t kQuotedBytes = 80;

// The length of text's longest beginning of at most `most` bytes that ends
// on a character's boundary (a byte that starts no character counts as one).
inline size_t WholeCharactersWithin(const std::string& text, size_t most) {
  size_t cut = 0;
  for (size_t i = 0; i < most && i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    const size_t step = length == 0 ? 1 : length;
    if (i + step > most) break;
    i += step;
    cut = i;
  }
  return cut;
}

inline std::string Quoted(const std::string& input) {
  if (input.size() <= kQuotedBytes) return input;
  return input.substr(0, WholeCharactersWithin(input, kQuotedBytes)) + "...";
}

}  // namespace sheafexchange
