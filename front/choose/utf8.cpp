/*
 * Converts between UTF-8 and code points, replacing bad input instead of failing. DecodeUtf8
 * checks each sequence before accepting it, and EncodeUtf8 passes each code point through
 * AppendUtf8, so decoding and then encoding yields valid UTF-8 from any bytes.
 */
#include "front/choose/utf8.h"

namespace sheafchoose {

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = byte(i);
    if (c < 0x80) {
      out += char32_t(c);
      ++i;
      continue;
    }
    // Zero marks a byte that cannot lead: a continuation byte, C0 or C1 (overlong forms only), or
    // F5 and up (beyond U+10FFFF).
    const size_t length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    bool whole = length != 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
    // After E0 a second byte below A0 would be overlong; after ED one from A0 up would be a
    // surrogate.
    if (whole && length == 3) whole = !(c == 0xE0 && byte(i + 1) < 0xA0) && !(c == 0xED && byte(i + 1) >= 0xA0);
    if (whole && length == 4) whole = !(c == 0xF0 && byte(i + 1) < 0x90) && !(c == 0xF4 && byte(i + 1) >= 0x90);
    if (!whole) {
      out += kReplacementCharacter;
      // One byte, not the expected length: E2 82 41 gives U+FFFD twice and then "A".
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: for C3 9C it is 1F, leaving 3, and (3 << 6) | 1C is
    // U+00DC.
    char32_t value = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) value = (value << 6) | (byte(i + k) & 0x3F);
    out += value;
    i += length;
  }
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

}  // namespace sheafchoose
