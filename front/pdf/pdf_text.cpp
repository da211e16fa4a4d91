/*
 * Picks a decoder by the string's leading mark, which is left out of the result; a string with no
 * mark goes through qpdf's PDFDocEncoding conversion.
 */
#include "pdf_text.h"

#include <cstdint>
#include <qpdf/QUtil.hh>

#include "exchange/utf8.h"

namespace sheafpdf {
namespace {

using sheafexchange::AppendUtf8;
using sheafexchange::kReplacementCharacter;

std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
  std::string out;
  const auto unit = [&](size_t i) {
    const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  size_t i = 2;  // after the byte order mark
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // The bound on i + 3 keeps unit(i + 2) inside the string when a high surrogate is the last
    // whole unit.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate uses up only its own unit, so D800 0041 gives U+FFFD and then "A".
    AppendUtf8(u >= 0xD800 && u < 0xE000 ? kReplacementCharacter : u, out);
  }
  if (i < bytes.size()) AppendUtf8(kReplacementCharacter, out);  // an odd byte left over
  return out;
}

// Keeps well-formed UTF-8 and replaces each bad byte with U+FFFD.
std::string ValidUtf8(const std::string& bytes, size_t from) {
  return sheafexchange::EncodeUtf8(sheafexchange::DecodeUtf8(bytes.substr(from)));
}

bool StartsWith(const std::string& s, const char* mark, size_t n) {
  return s.size() >= n && s.compare(0, n, mark, n) == 0;
}

}  // namespace

std::string TextStringToUtf8(const std::string& bytes) {
  if (StartsWith(bytes, "\xFE\xFF", 2)) return Utf16ToUtf8(bytes, true);
  if (StartsWith(bytes, "\xFF\xFE", 2)) return Utf16ToUtf8(bytes, false);
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return ValidUtf8(bytes, 3);
  // Comes last because unmarked bytes have nothing to be recognised by.
  return ValidUtf8(QUtil::pdf_doc_to_utf8(bytes), 0);
}

}  // namespace sheafpdf
