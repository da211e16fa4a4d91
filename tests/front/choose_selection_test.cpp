// Selection options on a tree of three levels with titles beyond ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/bookmark_tree.h"
#include "front/choose/selection.h"

namespace {

using sheafchoose::ChoiceError;
using sheafchoose::ChooseBookmarks;
using sheafchoose::ListedBookmarks;
using sheafchoose::SelectionStep;
using sheafexchange::BookmarkEntry;

// 0 Übersicht
// 1   Einführung
// 2     Ärger
// 3   Zahlen
// 4 Введение
// 5   Глава 1
// 6     Раздел
// 7 Appendix
// 8   Index
std::vector<BookmarkEntry> Tree() {
  // A parent is an index into this same list, -1 for the top level, and stands before its
  // children. Ärger has parent 1, whose parent is 0, so it is on level 3. The expected results
  // below are these indexes.
  const std::vector<std::pair<const char*, int>> rows = {{"Übersicht", -1}, {"Einführung", 0}, {"Ärger", 1},
                                                         {"Zahlen", 0},     {"Введение", -1},  {"Глава 1", 4},
                                                         {"Раздел", 5},     {"Appendix", -1},  {"Index", 7}};
  std::vector<BookmarkEntry> tree;
  for (const auto& [title, parent] : rows) {
    BookmarkEntry e;
    e.title = title;
    e.parent = parent;
    tree.push_back(e);
  }
  return tree;
}

// Keeps the table rows short; an All step is written without a value.
SelectionStep Step(SelectionStep::Kind kind, std::string value = "") { return {kind, std::move(value)}; }
constexpr auto S = SelectionStep::Select;
constexpr auto L = SelectionStep::Level;
constexpr auto M = SelectionStep::Match;
constexpr auto A = SelectionStep::All;

// An empty chosen list stands for an expected ChoiceError, because a step that selects nothing is
// an error and not an empty result.
struct Case {
  const char* name;
  std::vector<SelectionStep> steps;
  bool ignoreCase;
  std::vector<int> chosen;
};

TEST(Selection, ChoosesInOptionOrderAndDocumentOrderWithinOne) {
  // Each step adds its bookmarks in document order, and one already chosen keeps its first place.
  // In duplicateKeepsFirstPlace, 2.1.1 gives 6, level 3 then adds only 2 because 6 is there, and
  // position 1 adds 0: {6, 2, 0}. The dot rows show that matching counts characters and not bytes:
  // Ärger is five characters but six bytes in UTF-8, and still fits five dots.
  const std::vector<Case> cases = {
      {"level1", {Step(L, "1")}, false, {0, 4, 7}},
      {"level2", {Step(L, "2")}, false, {1, 3, 5, 8}},
      {"level3", {Step(L, "3")}, false, {2, 6}},
      {"all", {Step(A)}, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"literalUmlaut", {Step(M, "Über")}, false, {0}},
      {"cyrillicLiteral", {Step(M, "^Введ")}, false, {4}},
      {"dotIsOneCharacter", {Step(M, "^.bersicht$")}, false, {0}},
      {"dotsCountCharacters", {Step(M, "^.....$")}, false, {2, 8}},
      {"bracketBeyondAscii", {Step(M, "^[А-Яа-я]+$")}, false, {4, 6}},
      {"wordClassBeyondAscii", {Step(M, "^\\w+$")}, false, {0, 1, 2, 3, 4, 6, 7, 8}},
      {"caseFoldCyrillic", {Step(M, "^введение$")}, true, {4}},
      {"caseFoldUmlaut", {Step(M, "^ärger|^ÜBER")}, true, {0, 2}},
      {"caseMatters", {Step(M, "(?:)ärger|übersicht")}, false, {}},
      {"posixClassBeyondAscii", {Step(M, "^[[:upper:]][[:lower:]]+$")}, false, {0, 1, 2, 3, 4, 6, 7, 8}},
      {"digitClass", {Step(M, "\\s\\d$")}, false, {5}},
      {"namedGroup", {Step(M, "^(?<word>Ind)ex")}, false, {8}},
      {"unicodeEscape", {Step(M, "^\\u00dcber")}, false, {0}},
      {"selectThenLevel", {Step(S, "3"), Step(L, "1")}, false, {7, 0, 4}},
      {"matchThenSelect", {Step(M, "^[ZI]"), Step(S, "Übersicht/Einführung/Ärger")}, false, {3, 8, 2}},
      {"duplicateKeepsFirstPlace", {Step(S, "2.1.1"), Step(L, "3"), Step(S, "1")}, false, {6, 2, 0}},
      {"allAfterSelect", {Step(S, "2"), Step(A)}, false, {4, 0, 1, 2, 3, 5, 6, 7, 8}},
  };
  const std::vector<BookmarkEntry> tree = Tree();
  for (const Case& c : cases) {
    if (c.chosen.empty()) {
      EXPECT_THROW(ChooseBookmarks(tree, c.steps, c.ignoreCase), ChoiceError) << c.name;
      continue;
    }
    EXPECT_EQ(ChooseBookmarks(tree, c.steps, c.ignoreCase), c.chosen) << c.name;
  }
}

TEST(Selection, AStepThatSelectsNothingIsAnErrorNamingIt) {
  // The wrong levels fall in two groups: 4 is a proper level that this tree does not reach, while
  // 0, a word and a number too large for an int are refused as levels.
  const std::vector<std::pair<std::vector<SelectionStep>, std::string>> cases = {
      {{Step(M, "^Zeta")}, "--match \"^Zeta\" selects no bookmark"},
      {{Step(L, "1"), Step(L, "4")}, "--level 4 selects no bookmark (the deepest level is 3)"},
      {{Step(L, "0")}, "--level 0: give a level from 1 (the top level)"},
      {{Step(L, "two")}, "--level two: give a level from 1 (the top level)"},
      {{Step(L, "99999999999")}, "--level 99999999999: give a level from 1 (the top level)"},
      {{Step(M, "(unclosed")}, "--match \"(unclosed\" is not a regular expression"},
      {{Step(M, "[z-a]")}, "--match \"[z-a]\" is not a regular expression"},
      {{Step(M, "(a)\\1")}, "--match \"(a)\\1\" uses a backreference (\\1), which titles are not matched with"},
      {{Step(M, "a(?=b)")}, "--match \"a(?=b)\" uses lookaround ((?=...), which titles are not matched with"},
      {{Step(M, "(?<!x)y")}, "--match \"(?<!x)y\" uses lookaround ((?<!...), which titles are not matched with"},
      {{Step(S, "Part IX")}, "--select: no bookmark \"Part IX\""},
      {{Step(S, "4")}, "--select: no bookmark at position 4"},
  };
  for (const auto& [steps, expected] : cases) {
    try {
      ChooseBookmarks(Tree(), steps, false);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << expected << ": no error";
    } catch (const ChoiceError& e) {
      // Only the beginning is compared, which leaves room for more detail after it, such as why a
      // regular expression was rejected. The whole message must still fit on one line.
      EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
  // Even All is an error on an empty tree, as there is nothing for it to select.
  EXPECT_THROW(ChooseBookmarks({}, {Step(A)}, false), ChoiceError);
}

TEST(Selection, ListingShowsWhatTheOptionsSelectInDocumentOrder) {
  const std::vector<BookmarkEntry> tree = Tree();
  // Without any step the listing is the whole tree, where a choice would have to name something.
  EXPECT_EQ(ListedBookmarks(tree, {}, false), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Level 3 gives 2 and 6, and ^A gives 7 alone, since Ärger begins with Ä and not A.
  EXPECT_EQ(ListedBookmarks(tree, {Step(L, "3"), Step(M, "^A")}, false), (std::vector<int>{2, 6, 7}));
  // Ignoring case, Л also finds the small л inside Глава 1 and Раздел, which adds 5 and 6 to
  // Ärger.
  EXPECT_EQ(ListedBookmarks(tree, {Step(M, "Ä|Л")}, true), (std::vector<int>{2, 5, 6}));
  EXPECT_THROW(ListedBookmarks(tree, {Step(M, "^Zeta")}, false), ChoiceError);
}

// Matching is linear in the title: a pattern that makes a backtracking
// matcher run for ages ends at once, on a title of a megabyte, read whole.
TEST(Selection, HugeAndMalformedTitlesAreMatchedWithoutHarm) {
  std::vector<BookmarkEntry> tree = Tree();
  BookmarkEntry huge;
  // 1,048,576 letters and then END, so the end of the title is seen only if all of it is read.
  // This bookmark gets index 9, the broken one index 10.
  huge.title = std::string(1 << 20, 'a') + "END";
  tree.push_back(huge);
  BookmarkEntry broken;
  broken.title = "bad \xFF\xC0 bytes";
  tree.push_back(broken);
  // A title cut short would lose END and fail here; the next check is the reverse, where a cut
  // title would wrongly match.
  EXPECT_EQ(ChooseBookmarks(tree, {Step(M, "^(a+)+END$")}, false), (std::vector<int>{9}));
  EXPECT_THROW(ChooseBookmarks(tree, {Step(M, "^(a+)+$")}, false), ChoiceError);  // none: "END" ends it
  // Each of the two invalid bytes is matched as one replacement character, so two of them, or two
  // dots, fit between the words.
  EXPECT_EQ(ChooseBookmarks(tree, {Step(M, "bad \uFFFD\uFFFD bytes")}, false), (std::vector<int>{10}));
  EXPECT_EQ(ChooseBookmarks(tree, {Step(M, "^bad .. bytes$")}, false), (std::vector<int>{10}));
}

}  // namespace
