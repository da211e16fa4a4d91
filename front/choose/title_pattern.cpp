#include "front/choose/title_pattern.h"

#include <locale>

#include "front/choose/choice_error.h"
#include "exchange/utf8.h"

namespace sheafchoose {

static_assert(sizeof(wchar_t) == sizeof(char32_t), "wregex holds one code point per wchar_t on Linux");

namespace {

using sheafexchange::AppendUtf8;
using sheafexchange::DecodeUtf8;
using sheafexchange::EncodeUtf8;

std::wstring Wide(const std::u32string& text) { return std::wstring(text.begin(), text.end()); }

// The locale that gives wregex Unicode's case mapping and classes. glibc has
// C.UTF-8 built in since 2.35; without it, case is ignored for ASCII only.
std::locale UnicodeLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8"}) {
    try {
      return std::locale(name);
    } catch (const std::runtime_error&) {
    }
  }
  return std::locale::classic();
}

std::string Quoted(const std::string& pattern) { return "--match \"" + pattern + "\""; }

}  // namespace

TitlePattern::TitlePattern(const std::string& pattern, bool ignoreCase) : pattern_(pattern) {
  static const std::locale locale = UnicodeLocale();
  regex_.imbue(locale);
  try {
    regex_.assign(Wide(DecodeUtf8(pattern)),
                  ignoreCase ? std::regex::ECMAScript | std::regex::icase : std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    throw ChoiceError(Quoted(pattern) + " is not a regular expression (" + e.what() + ")");
  }
}

bool TitlePattern::Matches(const std::string& title) const {
  std::u32string text = DecodeUtf8(title);
  if (text.size() > kMatchedTitleLength) text.resize(kMatchedTitleLength);
  try {
    return std::regex_search(Wide(text), regex_);
  } catch (const std::regex_error& e) {
    throw ChoiceError(Quoted(pattern_) + " cannot be matched (" + e.what() + ")");
  }
}

}  // namespace sheafchoose
