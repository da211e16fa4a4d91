// Which bookmarks a command line selects: --select/-s, --level, --match and
// --all, each adding to the selection in the order the options were given.
#pragma once

#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "front/choose/choice_error.h"

namespace sheafchoose {

// One selection option as given on the command line.
struct SelectionStep {
  enum Kind { Select, Level, Match, All };
  Kind kind;
  std::string value;  // the selector, the level ("2"), the pattern; empty for All
};

// The option's name as the user typed it, for messages: "--select", ...
const char* OptionName(SelectionStep::Kind kind);

// The selected bookmarks (indices into `bookmarks`), in selection order: the
// steps in their order, and each step's bookmarks in document order.
// --level N takes every bookmark at depth N (1 = top level); --match every
// bookmark whose title matches (see title_pattern.h; ignoreCase applies to
// it alone); --all every bookmark; --select the bookmark
// sheafexchange::BookmarkTree::Find names.
// A bookmark selected again keeps its first place and is not repeated: a
// bookmarks pane selects an item once, so the plug-in never sees one twice.
// Throws ChoiceError naming the option: a step that selects no bookmark at
// all (not even one already selected), a level that is not a number from 1, a
// pattern that is not a regular expression, a selector that names none.
std::vector<int> ChooseBookmarks(const std::vector<sheafexchange::BookmarkEntry>& bookmarks,
                                 const std::vector<SelectionStep>& steps, bool ignoreCase);

// What --list shows with selection options: every bookmark when there are
// none, otherwise those the steps select, in document order (the listing
// keeps the tree's order). Throws as ChooseBookmarks does.
std::vector<int> ListedBookmarks(const std::vector<sheafexchange::BookmarkEntry>& bookmarks,
                                 const std::vector<SelectionStep>& steps, bool ignoreCase);

}  // namespace sheafchoose
