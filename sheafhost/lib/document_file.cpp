#include "sheafhost/lib/document_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sheafhost {

namespace {

using nlohmann::json;

void AddBookmarks(Host& host, const json& list, int parent, ASInt32 pages) {
  if (!list.is_array()) throw DocumentError("\"bookmarks\" and \"children\" must be lists");
  for (const json& b : list) {
    if (!b.is_object() || !b.contains("title") || !b["title"].is_string())
      throw DocumentError("every bookmark needs a \"title\"");
    int page = -1;
    if (b.contains("page") && !b["page"].is_null()) {
      if (!b["page"].is_number_integer()) throw DocumentError("\"page\" must be a whole number or null");
      page = b["page"].get<int>();
      if (page < 0 || page >= pages) page = -1;  // a destination outside the document goes nowhere
    }
    const int index = host.AddBookmark(b["title"].get<std::string>(), page, parent);
    if (b.contains("children")) AddBookmarks(host, b["children"], index, pages);
  }
}

const std::vector<int>& ChildrenOf(const Host& host, int parent) {
  return parent >= 0 ? host.bookmarks[parent].children : host.topLevel;
}

bool IsPosition(const std::string& s) {
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
  return s.find("..") == std::string::npos;
}

}  // namespace

DocumentFile OpenDocumentFile(Host& host, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentError("cannot open " + path);
  json doc;
  try {
    in >> doc;
  } catch (const json::exception& e) {
    throw DocumentError(path + " is not a document description: " + e.what());
  }
  if (!doc.is_object() || !doc.contains("pages") || !doc["pages"].is_number_integer())
    throw DocumentError(path + " has no page count");
  const int pages = doc["pages"].get<int>();
  if (pages < 0) throw DocumentError(path + " has a negative page count");
  host.OpenDocument(pages);
  AddBookmarks(host, doc.value("bookmarks", json::array()), -1, pages);
  DocumentFile file;
  for (const json& s : doc.value("select", json::array())) {
    if (!s.is_string()) throw DocumentError("\"select\" must list bookmarks as text");
    file.select.push_back(s.get<std::string>());
  }
  if (doc.contains("title") && doc["title"].is_string()) file.title = doc["title"].get<std::string>();
  return file;
}

int FindBookmark(const Host& host, const std::string& selector) {
  if (IsPosition(selector)) {
    int parent = -1;
    std::stringstream parts(selector);
    for (std::string part; std::getline(parts, part, '.');) {
      const std::vector<int>& level = ChildrenOf(host, parent);
      const long n = std::stol(part);
      if (n < 1 || n > long(level.size())) throw DocumentError("no bookmark at position " + selector);
      parent = level[size_t(n - 1)];
    }
    return parent;
  }
  // A title path, matched level by level.
  std::vector<int> candidates = {-1};
  std::stringstream parts(selector);
  for (std::string title; std::getline(parts, title, '/');) {
    std::vector<int> next;
    for (int c : candidates)
      for (int child : ChildrenOf(host, c))
        if (host.bookmarks[child].title == title) next.push_back(child);
    candidates = next;
  }
  if (candidates.empty() || candidates == std::vector<int>{-1})
    throw DocumentError("no bookmark \"" + selector + "\"");
  if (candidates.size() > 1)
    throw DocumentError("\"" + selector + "\" names " + std::to_string(candidates.size()) +
                        " bookmarks; select one by its position (see --list)");
  return candidates.front();
}

std::string PositionOf(const Host& host, int index) {
  std::string position;
  for (int i = index; i >= 0; i = host.bookmarks[i].parent) {
    const std::vector<int>& level = ChildrenOf(host, host.bookmarks[i].parent);
    const size_t n = size_t(std::find(level.begin(), level.end(), i) - level.begin()) + 1;
    position = std::to_string(n) + (position.empty() ? "" : "." + position);
  }
  return position;
}

void ListBookmarks(const Host& host, std::ostream& out) {
  out << host.pageCount << " pages, " << host.bookmarks.size() << " bookmarks\n";
  // Depth-first, in the pane's order.
  std::vector<std::pair<int, int>> stack;  // index, depth
  const std::vector<int>& top = host.topLevel;
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    auto [i, depth] = stack.back();
    stack.pop_back();
    const Bookmark& b = host.bookmarks[i];
    out << std::left << std::setw(10) << PositionOf(host, i) << std::string(size_t(depth) * 2, ' ') << b.title;
    if (b.page >= 0) out << "  (page " << b.page + 1 << ")";
    else out << "  (no page)";
    out << "\n";
    for (auto it = b.children.rbegin(); it != b.children.rend(); ++it) stack.push_back({*it, depth + 1});
  }
}

}  // namespace sheafhost
