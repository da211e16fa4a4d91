// The pane's multiple selection: bookmarks in the order they were selected,
// with membership, addition and removal in constant time, and a record of
// which bookmarks changed since the last look, so that only those are
// redrawn.
#pragma once

#include <list>
#include <vector>

namespace sheafwindow {

class OrderedSelection {
 public:
  void Reset(int bookmarks) {
    m_order.clear();
    m_where.assign(size_t(bookmarks), m_order.end());
    m_changed.clear();
  }
  bool Contains(int b) const { return Valid(b) && m_where[size_t(b)] != m_order.end(); }
  void Add(int b) {
    if (!Valid(b) || Contains(b)) return;
    m_where[size_t(b)] = m_order.insert(m_order.end(), b);
    m_changed.push_back(b);
  }
  void Remove(int b) {
    if (!Contains(b)) return;
    m_order.erase(m_where[size_t(b)]);
    m_where[size_t(b)] = m_order.end();
    m_changed.push_back(b);
  }
  void Toggle(int b) { Contains(b) ? Remove(b) : Add(b); }
  void Clear() {  // costs what was selected, each once
    while (!m_order.empty()) Remove(m_order.front());
  }
  bool Empty() const { return m_order.empty(); }
  int Last() const { return m_order.empty() ? -1 : m_order.back(); }
  std::vector<int> InOrder() const { return {m_order.begin(), m_order.end()}; }
  // The bookmarks added or removed since the last call (a bookmark may repeat).
  std::vector<int> TakeChanged() {
    std::vector<int> changed;
    changed.swap(m_changed);
    return changed;
  }

 private:
  bool Valid(int b) const { return b >= 0 && size_t(b) < m_where.size(); }
  std::list<int> m_order;
  std::vector<std::list<int>::iterator> m_where;  // by bookmark; end() when not selected
  std::vector<int> m_changed;
};

}  // namespace sheafwindow
