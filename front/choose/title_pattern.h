// A --match pattern, applied to bookmark titles as text, not bytes.
//
// The pattern and each title are read as UTF-8 into code points and matched
// with std::wregex (ECMAScript grammar), in the C.UTF-8 locale:
// - "." and every bracket expression stand for one character, "Ü" or "В"
//   as much as "a";
// - with ignoreCase, letters match in any case beyond ASCII too ("введение"
//   matches "Введение"), by simple one-to-one case mapping: "ß" does not
//   match "SS", nor does a precomposed letter match its decomposed form;
// - \w, \d, \s and [[:alpha:]] follow Unicode's classes, so \w matches "Ü".
// Malformed UTF-8 in a title reads as U+FFFD. The match is a search: the
// pattern may match anywhere in the title unless anchored with ^ and $.
#pragma once

#include <regex>
#include <string>

namespace sheafchoose {

// Titles are matched on their first kMatchedTitleLength characters: the
// library's matcher recurses once per character, so an unbounded title from a
// hostile document could exhaust the stack. No real title comes near it.
constexpr size_t kMatchedTitleLength = 1000;

class TitlePattern {
 public:
  // Throws ChoiceError naming the option when the pattern is not a regular
  // expression.
  TitlePattern(const std::string& pattern, bool ignoreCase);

  // Throws ChoiceError when matching this title is beyond the matcher (too
  // complex); a pattern that backtracks exponentially is the user's to fix.
  bool Matches(const std::string& title) const;

 private:
  std::string pattern_;
  std::wregex regex_;
};

}  // namespace sheafchoose
