// How a person names a bookmark, on both sides: by title path
// ("Part II/Chapter 3", matched level by level) or by position ("2.3",
// numbered from 1 at each level, as a listing shows them).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/document_description.h"

namespace sheafexchange {

// Indexes the flat, depth-first bookmark list once, so that levels, depths, positions and
// selectors are then answered by entry index, with -1 standing for the top of the tree. It keeps a
// reference to the entries, not a copy: the vector must outlive the tree and stay unchanged.
class BookmarkTree {
 public:
  explicit BookmarkTree(const std::vector<BookmarkEntry>& entries) : entries_(entries), children_(entries.size()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const int parent = entries[i].parent;
      std::vector<int>& level = parent < 0 ? top_ : children_[size_t(parent)];
      // The level's size before the push gives the 1-based number: the third child finds two
      // siblings there and gets 3. The depth is read from the parent's, so a parent must come
      // before its children.
      number_.push_back(int(level.size()) + 1);
      depth_.push_back(parent < 0 ? 1 : depth_[size_t(parent)] + 1);
      level.push_back(int(i));
    }
  }

  const std::vector<int>& ChildrenOf(int parent) const { return parent < 0 ? top_ : children_[size_t(parent)]; }
  // 1 at the top level.
  int DepthOf(int index) const { return depth_[size_t(index)]; }

  std::string PositionOf(int index) const {
    std::string position;
    // Climbs from the entry to the top, putting each number in front: the third child under the
    // second top-level bookmark gives "3", then "2.3".
    for (int i = index; i >= 0; i = entries_[size_t(i)].parent)
      position = std::to_string(number_[size_t(i)]) + (position.empty() ? "" : "." + position);
    return position;
  }

  // The bookmark a selector names. Throws ExchangeError saying why none is.
  int Find(const std::string& selector) const {
    // Digits and dots are tried only as a position, so a bookmark titled "2" is not found by that
    // title.
    if (IsPosition(selector)) {
      int parent = -1;
      size_t from = 0;
      // The last part ends at the selector's size, which moves from one past it and ends the loop:
      // in "2.3", from goes 0, 2, 4.
      while (from <= selector.size()) {
        const size_t dot = std::min(selector.find('.', from), selector.size());
        const std::vector<int>& level = ChildrenOf(parent);
        const size_t n = Number(selector.substr(from, dot - from), level.size());
        if (n < 1 || n > level.size()) throw ExchangeError("no bookmark at position " + selector);
        parent = level[n - 1];
        from = dot + 1;
      }
      return parent;
    }
    // Every match is kept at each level, since titles may repeat: with two "A" entries, "A/B"
    // still names one bookmark if only one of them has a "B".
    std::vector<int> candidates = {-1};
    size_t from = 0;
    while (from <= selector.size()) {
      const size_t slash = std::min(selector.find('/', from), selector.size());
      const std::string title = selector.substr(from, slash - from);
      std::vector<int> next;
      for (int c : candidates)
        for (int child : ChildrenOf(c))
          if (entries_[size_t(child)].title == title) next.push_back(child);
      candidates.swap(next);
      from = slash + 1;
    }
    if (candidates.empty()) throw ExchangeError("no bookmark \"" + selector + "\"");
    if (candidates.size() > 1)
      throw ExchangeError("\"" + selector + "\" names " + std::to_string(candidates.size()) +
                          " bookmarks; select one by its position (see --list)");
    return candidates.front();
  }

 private:
  static bool IsPosition(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string::npos) return false;
    for (char c : s)
      if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
  }
  // The digits' value, or limit + 1 when it is larger than limit (never overflows).
  static size_t Number(const std::string& digits, size_t limit) {
    size_t n = 0;
    for (char c : digits) {
      n = n * 10 + size_t(c - '0');
      // Stopping at the first excess keeps n small: with limit 12, "345" reaches 34 and returns
      // 13.
      if (n > limit) return limit + 1;
    }
    return n;
  }

  const std::vector<BookmarkEntry>& entries_;
  std::vector<int> top_;
  std::vector<std::vector<int>> children_;
  std::vector<int> number_, depth_;
};

}  // namespace sheafexchange
