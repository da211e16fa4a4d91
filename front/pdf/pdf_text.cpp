#include "pdf_text.h"

#include <cstdint>
#include <qpdf/QUtil.hh>

namespace sheafpdf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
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

std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
  std::string out;
  const auto unit = [&](size_t i) {
    const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  size_t i = 2;  // after the byte order mark
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);  // an odd byte left over
  return out;
}

// Keeps well-formed UTF-8 and replaces each bad byte with U+FFFD.
std::string ValidUtf8(const std::string& bytes, size_t from) {
  static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  std::string out;
  size_t i = from;
  while (i < bytes.size()) {
    const auto b = std::uint8_t(bytes[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    bool ok = extra >= 0 && i + size_t(extra) < bytes.size();
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cont = std::uint8_t(bytes[i + size_t(k)]);
      ok = (cont >> 6) == 2;
      c = (c << 6) | (cont & 0x3F);
    }
    ok = ok && c >= kSmallest[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
    if (!ok) {
      AppendUtf8(out, kReplacement);
      ++i;
      continue;
    }
    out.append(bytes, i, size_t(extra) + 1);
    i += size_t(extra) + 1;
  }
  return out;
}

bool StartsWith(const std::string& s, const char* mark, size_t n) { return s.size() >= n && s.compare(0, n, mark, n) == 0; }

}  // namespace

std::string TextStringToUtf8(const std::string& bytes) {
  if (StartsWith(bytes, "\xFE\xFF", 2)) return Utf16ToUtf8(bytes, true);
  if (StartsWith(bytes, "\xFF\xFE", 2)) return Utf16ToUtf8(bytes, false);
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return ValidUtf8(bytes, 3);
  return ValidUtf8(QUtil::pdf_doc_to_utf8(bytes), 0);
}

}  // namespace sheafpdf
