/*
 * Turns the selection options of a command line into bookmark indices. ChooseBookmarks builds one
 * BookmarkTree, runs StepSelection on it for each step and merges the results, so a bookmark
 * picked twice keeps its first place. A step that picks nothing ends the whole call with a
 * ChoiceError, so no partial selection is returned. ListedBookmarks wraps this and sorts the
 * result back into document order.
 */
#include "front/choose/selection.h"

#include <algorithm>

#include "exchange/bookmark_tree.h"
#include "front/choose/title_pattern.h"

namespace sheafchoose {

using sheafexchange::BookmarkEntry;
using sheafexchange::BookmarkTree;

const char* OptionName(SelectionStep::Kind kind) {
  switch (kind) {
    case SelectionStep::Select: return "--select";
    case SelectionStep::Level: return "--level";
    case SelectionStep::Match: return "--match";
    case SelectionStep::All: return "--all";
  }
  return "";
}

namespace {

int ParseLevel(const std::string& value) {
  const std::string bad = "--level " + value + ": give a level from 1 (the top level)";
  // Nine digits at most keep the value below 1,000,000,000, so std::stoi cannot overflow an int.
  // The digits-only test also turns away the signs and spaces stoi would accept. "007" passes and
  // reads as 7; "0" is left to the check below.
  if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
    throw ChoiceError(bad);
  const int level = std::stoi(value);
  if (level < 1) throw ChoiceError(bad);
  return level;
}

std::string Described(const SelectionStep& step) {
  switch (step.kind) {
    case SelectionStep::Match: return std::string("--match \"") + step.value + "\"";
    case SelectionStep::All: return "--all";
    default: return std::string(OptionName(step.kind)) + " " + step.value;
  }
}

// The bookmarks one step selects, in document order.
std::vector<int> StepSelection(const std::vector<BookmarkEntry>& bookmarks, const BookmarkTree& tree,
                               const SelectionStep& step, bool ignoreCase) {
  std::vector<int> chosen;
  const int count = int(bookmarks.size());
  switch (step.kind) {
    case SelectionStep::Select: try { chosen.push_back(tree.Find(step.value));
      } catch (const sheafexchange::ExchangeError& e) {
        throw ChoiceError(std::string("--select: ") + e.what());
      }
      break;
    case SelectionStep::Level: {
      const int level = ParseLevel(step.value);
      int deepest = 0;
      for (int i = 0; i < count; ++i) {
        // Followed over all bookmarks for the message's sake: with depths 1, 2, 2, a level of 5
        // fails with "the deepest level is 2".
        deepest = std::max(deepest, tree.DepthOf(i));
        if (tree.DepthOf(i) == level) chosen.push_back(i);
      }
      if (chosen.empty())
        throw ChoiceError(Described(step) + " selects no bookmark (the deepest level is " + std::to_string(deepest) +
                          ")");
      break;
    }
    case SelectionStep::Match: {
      const TitlePattern pattern(step.value, ignoreCase);
      for (int i = 0; i < count; ++i)
        if (pattern.Matches(bookmarks[size_t(i)].title)) chosen.push_back(i);
      break;
    }
    case SelectionStep::All:
      for (int i = 0; i < count; ++i) chosen.push_back(i);
      break;
  }
  // Only Match and All can arrive here empty, All when the document has no bookmarks; Select and
  // Level have thrown by then.
  if (chosen.empty()) throw ChoiceError(Described(step) + " selects no bookmark");
  return chosen;
}

}  // namespace

std::vector<int> ChooseBookmarks(const std::vector<BookmarkEntry>& bookmarks, const std::vector<SelectionStep>& steps,
                                 bool ignoreCase) {
  const BookmarkTree tree(bookmarks);
  // Indexed by bookmark, so a repeat is found without searching the selection: steps yielding 4, 7
  // and then 2, 4 give 4, 7, 2.
  std::vector<bool> taken(bookmarks.size(), false);
  std::vector<int> selection;
  for (const SelectionStep& step : steps)
    for (int i : StepSelection(bookmarks, tree, step, ignoreCase))
      if (!taken[size_t(i)]) {
        taken[size_t(i)] = true;
        selection.push_back(i);
      }
  return selection;
}

std::vector<int> ListedBookmarks(const std::vector<BookmarkEntry>& bookmarks, const std::vector<SelectionStep>& steps,
                                 bool ignoreCase) {
  std::vector<int> listed;
  // ChooseBookmarks would return an empty list for no steps, so the meaning "everything" has to be
  // settled before calling it.
  if (steps.empty()) {
    for (int i = 0; i < int(bookmarks.size()); ++i) listed.push_back(i);
    return listed;
  }
  listed = ChooseBookmarks(bookmarks, steps, ignoreCase);
  std::sort(listed.begin(), listed.end());
  return listed;
}

}  // namespace sheafchoose
