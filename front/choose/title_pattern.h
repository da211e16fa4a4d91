// A --match pattern, applied to bookmark titles as text, not bytes.
//
// Titles are matched with RE2, in time linear in the title's length whatever
// the pattern (no backtracking), on UTF-8:
// - "." and every bracket expression stand for one character, "Ü" or "В"
//   as much as "a";
// - with ignoreCase, letters match in any case beyond ASCII too ("введение"
//   matches "Введение"), by simple case folding: "ß" does not match "SS",
//   nor does a precomposed letter match its decomposed form;
// - \w, \d, \s and the classes [[:alpha:]], [[:digit:]], [[:alnum:]],
//   [[:upper:]], [[:lower:]], [[:space:]] follow Unicode's classes, so \w
//   matches "Ü".
// The syntax is the one ECMAScript users know: groups (?:...), named groups
// (?<name>...), \uXXXX, classes, repetition, alternation, anchors. What needs
// a backtracking matcher, backreferences (\1) and lookaround ((?=...),
// (?!...), (?<=...), (?<!...)), is refused with one line.
// Malformed UTF-8 in a title reads as U+FFFD. The match is a search: the
// pattern may match anywhere in the title unless anchored with ^ and $.
#pragma once

#include <memory>
#include <string>

namespace re2 {
class RE2;
}

namespace sheafchoose {

class TitlePattern {
 public:
  // Throws ChoiceError naming the option when the pattern is not a regular
  // expression, or is one this matcher refuses.
  TitlePattern(const std::string& pattern, bool ignoreCase);
  ~TitlePattern();
  TitlePattern(const TitlePattern&) = delete;
  TitlePattern& operator=(const TitlePattern&) = delete;

  bool Matches(const std::string& title) const;

 private:
  std::unique_ptr<re2::RE2> regex_;
};

}  // namespace sheafchoose
