/*
 * Builds the names of jobs' files, either from page ranges or from titles. A title is decoded to
 * code points, filtered one by one, trimmed, checked against reserved device names, cut to a byte
 * limit and encoded again; the job number and ".pdf" then go around it. Nothing here looks at the
 * disk: names are unique only within the list passed in, so a caller naming jobs in batches has to
 * pass the earlier ones again.
 */
#include "front/deliver/file_names.h"

#include <algorithm>
#include <locale>
#include <set>

#include "exchange/utf8.h"
#include "front/run/path_names.h"

namespace sheafcast {

namespace {

using sheafexchange::AppendUtf8;
using sheafexchange::DecodeUtf8;
using sheafexchange::EncodeUtf8;

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool IsForbiddenOnWindows(char32_t c) {
  return c == '<' || c == '>' || c == ':' || c == '"' || c == '/' || c == '\\' || c == '|' || c == '?' || c == '*';
}

bool IsDirectionOrMark(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0xFEFF;
}

char32_t AsciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// "CON", "com1", "Lpt9" ... also with superscript digits, which Windows
// takes for the same ports.
bool IsReservedDeviceName(const std::u32string& base) {
  std::u32string upper;
  for (char32_t c : base) upper += AsciiUpper(c);
  // Windows ignores spaces before the extension: "CON .txt" is CON too.
  while (!upper.empty() && upper.back() == ' ') upper.pop_back();
  for (const char32_t* name : {U"CON", U"PRN", U"AUX", U"NUL"})
    if (upper == name) return true;
  // Exactly one digit from 1 to 9 makes a port name, so "COM0" and "COM10" pass as ordinary names.
  if (upper.size() == 4 && (upper.compare(0, 3, U"COM") == 0 || upper.compare(0, 3, U"LPT") == 0)) {
    const char32_t d = upper[3];
    return (d >= '1' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

void TrimEnd(std::u32string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
}

// The characters of `text` whose UTF-8 fits in `limit` bytes.
std::u32string CutUtf8(const std::u32string& text, size_t limit) {
  size_t bytes = 0, n = 0;
  for (; n < text.size(); ++n) {
    std::string one;
    AppendUtf8(text[n], one);
    // Stops before the character that would cross the limit: with 100 bytes and 3-byte characters,
    // 33 are kept (99 bytes).
    if (bytes + one.size() > limit) break;
    bytes += one.size();
  }
  return text.substr(0, n);
}

// A name as a case-insensitive file system compares it.
std::u32string FoldedCase(const std::string& name) {
  // Chosen once, on first use; it is static also because the facet reference below is valid only
  // while a locale holds the facet.
  static const std::locale locale = [] {
    for (const char* n : {"C.UTF-8", "C.utf8"}) {
      try {
        return std::locale(n);
      } catch (const std::runtime_error&) {
      }
    }
    return std::locale::classic();
  }();
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
  std::u32string folded;
  for (char32_t c : DecodeUtf8(name)) folded += char32_t(ctype.tolower(wchar_t(c)));
  return folded;
}

}  // namespace

std::string StemOf(const std::string& path) {
  std::string name = BaseName(path);
  const size_t dot = name.rfind('.');
  const size_t firstNonDot = name.find_first_not_of('.');
  // The dot must follow a character that is not a dot, so "a.tar.gz" gives "a.tar", while "..pdf"
  // and ".." stay whole.
  if (dot != std::string::npos && firstNonDot != std::string::npos && dot > firstNonDot) name.erase(dot);
  return name;
}

std::string PaddedJobNumber(size_t number, size_t jobCount) {
  std::string digits = std::to_string(number);
  // Job 7 of 40 becomes "007", job 7 of 1200 "0007".
  const size_t width = std::max<size_t>(3, std::to_string(jobCount).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string JobFileName(const std::string& stem, size_t number, size_t jobCount, std::int32_t first,
                        std::int32_t last) {
  return stem + "-job" + PaddedJobNumber(number, jobCount) + "-pages" + std::to_string(first + 1) + "-" +
         std::to_string(last + 1) + ".pdf";
}

std::string SafeFileStem(const std::string& title) {
  std::u32string clean;
  for (char32_t c : DecodeUtf8(title)) {
    if (IsDirectionOrMark(c)) continue;
    if (IsControl(c) || c == 0xA0) c = ' ';
    else if (IsForbiddenOnWindows(c)) c = '_';
    // Drops leading spaces and shortens runs; as skipped marks never reach clean, spaces on both
    // sides of one also merge.
    if (c == ' ' && (clean.empty() || clean.back() == ' ')) continue;
    clean += c;
  }
  TrimEnd(clean);
  if (!clean.empty() && clean.front() == '-') clean.front() = '_';
  // The base ends at the first dot, not the last: "con.a.b" is tested as "con" and becomes
  // "con_.a.b".
  const size_t dot = std::min(clean.find('.'), clean.size());
  if (IsReservedDeviceName(clean.substr(0, dot))) clean.insert(clean.begin() + std::ptrdiff_t(dot), U'_');

  // Cutting keeps at least kMaxStemBytes - 3 bytes, so it cannot make a
  // device name again; it can leave trailing dots or spaces.
  std::u32string kept = CutUtf8(clean, kMaxStemBytes);
  TrimEnd(kept);
  // Trimming after the cut can empty the name too: a hundred dots followed by "x" end up as
  // "untitled".
  return kept.empty() ? "untitled" : EncodeUtf8(kept);
}

std::vector<std::string> UniqueFileNames(const std::vector<std::string>& names) {
  std::set<std::u32string> used;
  // All names are collected first, so a made-up name cannot take one that comes later: "a.pdf",
  // "A.pdf", "a (2).pdf" gives "A (3).pdf" for the second and leaves the third alone.
  for (const std::string& name : names) used.insert(FoldedCase(name));
  std::set<std::u32string> given;
  std::vector<std::string> unique;
  for (const std::string& name : names) {
    std::string chosen = name;
    if (!given.insert(FoldedCase(name)).second) {
      const size_t dot = name.rfind('.');
      // A name whose only dot comes first has no extension, so a second ".pdf" becomes ".pdf (2)".
      const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
      const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
      for (int n = 2;; ++n) {
        chosen = base;
        chosen.append(" (").append(std::to_string(n)).append(")").append(extension);
        const std::u32string key = FoldedCase(chosen);
        // Neither one given before nor one of the names still to come.
        if (!used.count(key) && given.insert(key).second) break;
      }
    }
    unique.push_back(chosen);
  }
  return unique;
}

std::vector<std::string> JobFileNames(const std::vector<std::string>& titles) {
  std::vector<std::string> names;
  for (size_t k = 0; k < titles.size(); ++k)
    names.push_back(PaddedJobNumber(k + 1, titles.size()) + "-" + SafeFileStem(titles[k]) + ".pdf");
  return UniqueFileNames(names);
}

}  // namespace sheafcast
