/*
 * Compiles a title pattern with RE2 and searches titles with it. The constructor sends the pattern
 * through Re2Syntax, one pass from left to right that rewrites some forms and throws on
 * backreferences and lookaround; RE2 then judges the result. An object that was constructed
 * therefore holds a usable expression, and Matches only has to run it.
 */
#include "front/choose/title_pattern.h"

#include <re2/re2.h>

#include <cstring>

#include "exchange/utf8.h"
#include "front/choose/choice_error.h"

namespace sheafchoose {
namespace {

std::string Quoted(const std::string& pattern) { return "--match \"" + pattern + "\""; }

// Unicode's classes for the shorthand ones, inside a bracket expression and as one of their own.
const char kWordInside[] = "\\p{L}\\p{M}\\p{Nd}\\p{Pc}";
// \s stays beside \p{Z} because tab and newline are control characters, which \p{Z} leaves out;
// U+FEFF is a format character and needs naming too.
const char kSpaceInside[] = "\\s\\p{Z}\\x{FEFF}";

struct NamedClass {
  const char* posix;
  const char* unicode;
};
// The replacements are bare class contents, so they are looked up only inside a bracket
// expression: [[:alpha:]_] becomes [\p{L}_].
constexpr NamedClass kNamedClasses[] = {
    {"[:alpha:]", "\\p{L}"},  {"[:digit:]", "\\p{Nd}"}, {"[:alnum:]", "\\p{L}\\p{Nd}"},
    {"[:upper:]", "\\p{Lu}"}, {"[:lower:]", "\\p{Ll}"}, {"[:space:]", "\\s\\p{Z}\\x{FEFF}"},
};

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The pattern in RE2's syntax: the ECMAScript forms rewritten, the classes
// made Unicode's. Throws ChoiceError for a backreference or lookaround.
std::string Re2Syntax(const std::string& p) {
  std::string out;
  bool inClass = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      // An escape is consumed as a pair, so \[ opens no class and \( starts no group in the tests
      // below. A lone backslash at the end is copied as it is, and RE2 rejects it.
      const char e = p[++i];
      if (e >= '1' && e <= '9' && !inClass)
        throw ChoiceError(Quoted(p) + " uses a backreference (\\" + std::string(1, e) +
                          "), which titles are not matched with (they are matched in linear time)");
      if (e == 'u' && i + 4 < p.size() && IsHex(p[i + 1]) && IsHex(p[i + 2]) && IsHex(p[i + 3]) && IsHex(p[i + 4])) {
        out += "\\x{" + p.substr(i + 1, 4) + "}";
        i += 4;
        continue;
      }
      const std::string word = kWordInside, space = kSpaceInside;
      switch (e) {
        // Inside a bracket expression only the bare contents fit, as a nested [ would not open a
        // second class; alone, \w gets brackets of its own.
        case 'w': out += inClass ? word : "[" + word + "]"; continue;
        case 'W': out += inClass ? "\\W" : "[^" + word + "]"; continue;
        case 'd': out += "\\p{Nd}"; continue;
        case 'D': out += "\\P{Nd}"; continue;
        case 's': out += inClass ? space : "[" + space + "]"; continue;
        case 'S': out += inClass ? "\\S" : "[^" + space + "]"; continue;
        default:
          out += c;
          out += e;
          continue;
      }
    }
    if (inClass) {
      bool named = false;
      for (const NamedClass& n : kNamedClasses)
        if (p.compare(i, std::strlen(n.posix), n.posix) == 0) {
          out += n.unicode;
          // One less than the name's length, because the loop's ++i steps over the last character.
          i += std::strlen(n.posix) - 1;
          named = true;
          break;
        }
      if (named) continue;
      if (c == ']') inClass = false;
      out += c;
      continue;
    }
    if (c == '[') {
      inClass = true;
      out += c;
      if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
      continue;
    }
    if (c == '(' && (p.compare(i, 3, "(?=") == 0 || p.compare(i, 3, "(?!") == 0 || p.compare(i, 4, "(?<=") == 0 ||
                     p.compare(i, 4, "(?<!") == 0))
      throw ChoiceError(Quoted(p) + " uses lookaround (" + p.substr(i, p[i + 2] == '<' ? 4 : 3) +
                        "...), which titles are not matched with (they are matched in linear time)");
    // The lookbehind forms have thrown above, so (?< can only open a name here: (?<year>\d+)
    // becomes (?P<year>\p{Nd}+).
    if (c == '(' && p.compare(i, 3, "(?<") == 0) {  // a named group, as RE2 spells it
      out += "(?P<";
      i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

TitlePattern::TitlePattern(const std::string& pattern, bool ignoreCase) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_case_sensitive(!ignoreCase);
  // RE2 would otherwise log a bad pattern itself; the ChoiceError below is the one report of it.
  options.set_log_errors(false);
  regex_ = std::make_unique<RE2>(Re2Syntax(pattern), options);
  if (!regex_->ok()) throw ChoiceError(Quoted(pattern) + " is not a regular expression (" + regex_->error() + ")");
}

// Defined here because unique_ptr needs the complete RE2 type to delete it, and the header only
// declares that type.
TitlePattern::~TitlePattern() = default;

bool TitlePattern::Matches(const std::string& title) const {
  // Valid UTF-8 whatever the document holds: a malformed sequence is U+FFFD.
  return RE2::PartialMatch(sheafexchange::EncodeUtf8(sheafexchange::DecodeUtf8(title)), *regex_);
}

}  // namespace sheafchoose
