// What the Linux front and the project's host (sheafhost.exe, under Wine) say
// to each other, stated once: both programs compile this header.
//
// The front writes a document description (UTF-8 JSON):
//   {"pages": 20, "title": "report.pdf", "select": ["A/A2", "2.3"],
//    "bookmarks": [{"title": "A", "page": 0, "children": [...]},
//                  {"title": "Next", "view": "NextPage"}, {"title": "Web"}],
//    "labels": ["i", "ii", "1", ...]}
// Each bookmark's action is what the view does when the host performs it:
// "page" (zero-based) goes to that page; "view" moves relative to the page
// in view ("FirstPage", "LastPage", "NextPage", "PrevPage"); neither, or a
// page outside the document, leaves the view where it is. "open": false
// marks a branch the document keeps closed (missing: open). "select",
// "title" and "labels" (the pages' labels, one per page, as the document
// numbers them in print) are optional.
//
// The host answers with a job report (JSON):
//   {"jobs": [{"first": 0, "last": 11, "psLevel": 2, "binaryOK": 1,
//              "shrinkToFit": 0, "bookmark": 0}], "alerts": [...], "dialog": "...", "answer": "OK",
//    "alone": [[0, 11], [-1, -1], ...]}
// ("alone" only when asked for: per bookmark, the pages it prints selected alone.
// A job's "bookmark" is the selected bookmark whose range it prints, as an
// index in the description's order; -1, or missing, when it is not known.
// "cancelled": true when the person stopped the command in the window; its
// jobs are then none, and none is delivered; missing means false.)
//
// Both sides hold the tree flat, in the pane's order (depth first), each entry
// naming its parent, so nothing here recurses however deep a tree is.
#pragma once

#include <cstdint>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace sheafexchange {

// Deeper trees are refused on both sides, with a clear line, never cut short.
constexpr int kMaxBookmarkDepth = 1000;

enum class ViewMove { None, GoToPage, FirstPage, LastPage, NextPage, PrevPage };

struct BookmarkEntry {
  std::string title;  // UTF-8
  int parent = -1;    // index of the parent entry, -1 at the top level
  ViewMove move = ViewMove::None;
  std::int32_t page = -1;  // zero-based, for GoToPage
  bool open = true;        // its children shown when the document opens
};

struct DocumentDescription {
  std::int32_t pages = 0;
  std::vector<BookmarkEntry> bookmarks;  // depth first; a parent precedes its children
  std::vector<std::string> select;
  std::string title;
  std::vector<std::string> labels;  // UTF-8, one per page; empty: the pages go by number
};

struct PrintedJob {
  std::int32_t first = 0, last = 0, psLevel = 0;
  int binaryOK = 0, shrinkToFit = 0;
  std::int32_t bookmark = -1;  // the selected bookmark that produced it (description order); -1: unknown
};

// The pages one bookmark prints when it is selected alone; -1, -1 when it prints none.
struct AloneRange {
  std::int32_t first = -1, last = -1;
};

struct JobReport {
  std::vector<PrintedJob> jobs;
  std::vector<AloneRange> alone;  // one per bookmark, depth first; empty unless asked for
  std::vector<std::string> alerts;
  std::string dialog;           // the dialog's text, empty when none showed
  std::string answer = "none";  // "OK", "Cancel" or "none"
  bool cancelled = false;       // stopped by the person in the window
};

// The names of the relative view moves, as the description's "view" and a
// PDF's named actions (/FirstPage, ...) spell them.
struct NamedMove {
  ViewMove move;
  const char* name;
};
inline constexpr NamedMove kNamedMoves[] = {{ViewMove::FirstPage, "FirstPage"},
                                            {ViewMove::LastPage, "LastPage"},
                                            {ViewMove::NextPage, "NextPage"},
                                            {ViewMove::PrevPage, "PrevPage"}};

// The name of a relative move; "" for GoToPage and None.
inline const char* NameOf(ViewMove move) {
  for (const NamedMove& m : kNamedMoves)
    if (m.move == move) return m.name;
  return "";
}

struct ExchangeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {

using nlohmann::json;

inline std::int32_t ToInt32(const json& value, const char* what) {
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
      throw ExchangeError(std::string(what) + " is out of range");
    return std::int32_t(value.get<std::uint64_t>());
  }
  if (value.is_number_integer()) {
    const std::int64_t v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      throw ExchangeError(std::string(what) + " is out of range");
    return std::int32_t(v);
  }
  throw ExchangeError(std::string(what) + " must be a whole number");
}

// Builds the value as nlohmann's own DOM parser does, refusing more than
// maxDepth open lists and objects. (The library's parse callback would do it,
// but its parser then scans a list at the end of each object in it: quadratic
// in a wide level.)
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  BoundedDomParser(json& result, int maxDepth) : json_sax_dom_parser(result), maxDepth_(maxDepth) {}
  bool start_object(std::size_t n) { return Open() && json_sax_dom_parser::start_object(n); }
  bool start_array(std::size_t n) { return Open() && json_sax_dom_parser::start_array(n); }
  bool end_object() { return Close() && json_sax_dom_parser::end_object(); }
  bool end_array() { return Close() && json_sax_dom_parser::end_array(); }

 private:
  bool Open() {
    if (open_ >= maxDepth_) throw ExchangeError("nested deeper than " + std::to_string(maxDepth_));
    ++open_;
    return true;
  }
  bool Close() {
    --open_;
    return true;
  }
  int maxDepth_, open_ = 0;
};

// Parses with a bound on nesting: nlohmann's parser does not recurse, but a
// bound keeps every later walk of the value small and clear.
inline json ParseBounded(std::istream& in, int maxDepth, const char* what) {
  try {
    json result;
    BoundedDomParser builder(result, maxDepth);
    json::sax_parse(in, &builder);
    return result;
  } catch (const json::exception& e) {
    throw ExchangeError(std::string("not ") + what + ": " + e.what());
  } catch (const ExchangeError& e) {
    throw ExchangeError(std::string("not ") + what + ": " + e.what());
  }
}

inline ViewMove MoveNamed(const std::string& name) {
  for (const NamedMove& m : kNamedMoves)
    if (name == m.name) return m.move;
  throw ExchangeError("unknown \"view\" " + json(name).dump());
}

}  // namespace detail

// Two JSON levels per bookmark level (the object and its "children" list).
constexpr int kMaxJsonDepth = 2 * kMaxBookmarkDepth + 2;

inline std::string ToJson(const DocumentDescription& d) {
  using detail::json;
  json top = {{"pages", d.pages}, {"title", d.title}, {"select", d.select}, {"bookmarks", json::array()}};
  // Entries come depth first: each one's parent is on the path of open
  // entries, and an entry's list only grows again once its subtree is done.
  struct OpenEntry {
    int index;
    json* children;
  };
  std::vector<OpenEntry> path;
  for (size_t i = 0; i < d.bookmarks.size(); ++i) {
    const BookmarkEntry& b = d.bookmarks[i];
    while (!path.empty() && path.back().index != b.parent) path.pop_back();
    if (b.parent >= 0 && path.empty()) throw ExchangeError("bookmarks out of order");
    json entry = {{"title", b.title}};
    if (b.move == ViewMove::GoToPage) entry["page"] = b.page;
    else if (b.move != ViewMove::None) entry["view"] = NameOf(b.move);
    if (!b.open) entry["open"] = false;
    json& list = path.empty() ? top["bookmarks"] : *path.back().children;
    list.push_back(std::move(entry));
    path.push_back({int(i), &(list.back()["children"] = json::array())});
  }
  if (!d.labels.empty()) top["labels"] = d.labels;
  return top.dump();
}

// Throws ExchangeError with a one-line reason.
inline DocumentDescription ParseDocumentDescription(std::istream& in) {
  using detail::json;
  const json doc = detail::ParseBounded(in, kMaxJsonDepth, "a document description");
  if (!doc.is_object() || !doc.contains("pages")) throw ExchangeError("no page count");
  DocumentDescription d;
  d.pages = detail::ToInt32(doc["pages"], "the page count");
  if (d.pages < 0) throw ExchangeError("a negative page count");
  if (doc.contains("title")) {
    if (!doc["title"].is_string()) throw ExchangeError("\"title\" must be text");
    d.title = doc["title"].get<std::string>();
  }
  for (const json& s : doc.value("select", json::array())) {
    if (!s.is_string()) throw ExchangeError("\"select\" must list bookmarks as text");
    d.select.push_back(s.get<std::string>());
  }
  if (doc.contains("labels")) {
    const json& labels = doc["labels"];
    if (!labels.is_array() || labels.size() != size_t(d.pages))
      throw ExchangeError("\"labels\" must list one label per page");
    for (const json& l : labels) {
      if (!l.is_string()) throw ExchangeError("a page's label must be text");
      d.labels.push_back(l.get<std::string>());
    }
  }
  // Depth first without recursion: a stack of (list, parent index, next position).
  struct Open {
    const json* list;
    int parent;
    size_t next;
  };
  const json noBookmarks = json::array();
  std::vector<Open> open = {{doc.contains("bookmarks") ? &doc["bookmarks"] : &noBookmarks, -1, 0}};
  while (!open.empty()) {
    Open& top = open.back();
    if (!top.list->is_array()) throw ExchangeError("\"bookmarks\" and \"children\" must be lists");
    if (top.next == top.list->size()) {
      open.pop_back();
      continue;
    }
    // The entry's level is the number of lists open: an empty "children"
    // list (as ToJson writes under every leaf) is no deeper level.
    if (int(open.size()) > kMaxBookmarkDepth)
      throw ExchangeError("bookmarks nested deeper than " + std::to_string(kMaxBookmarkDepth) + " levels");
    const json& b = (*top.list)[top.next++];
    if (!b.is_object() || !b.contains("title") || !b["title"].is_string())
      throw ExchangeError("every bookmark needs a \"title\"");
    BookmarkEntry e;
    e.title = b["title"].get<std::string>();
    e.parent = top.parent;
    if (b.contains("page") && !b["page"].is_null()) {
      e.page = detail::ToInt32(b["page"], "a bookmark's \"page\"");
      // A destination outside the document goes nowhere, as in the viewer.
      e.move = e.page >= 0 && e.page < d.pages ? ViewMove::GoToPage : ViewMove::None;
      if (e.move == ViewMove::None) e.page = -1;
    } else if (b.contains("view") && !b["view"].is_null()) {
      if (!b["view"].is_string()) throw ExchangeError("a bookmark's \"view\" must be text");
      e.move = detail::MoveNamed(b["view"].get<std::string>());
    }
    if (b.contains("open")) {
      if (!b["open"].is_boolean()) throw ExchangeError("a bookmark's \"open\" must be true or false");
      e.open = b["open"].get<bool>();
    }
    d.bookmarks.push_back(std::move(e));
    if (b.contains("children")) open.push_back({&b["children"], int(d.bookmarks.size() - 1), 0});
  }
  return d;
}

inline std::string ToJson(const JobReport& r) {
  using detail::json;
  json out = {{"jobs", json::array()}, {"alerts", r.alerts}, {"dialog", r.dialog}, {"answer", r.answer}};
  for (const PrintedJob& j : r.jobs)
    out["jobs"].push_back({{"first", j.first},
                           {"last", j.last},
                           {"psLevel", j.psLevel},
                           {"binaryOK", j.binaryOK},
                           {"shrinkToFit", j.shrinkToFit},
                           {"bookmark", j.bookmark}});
  if (!r.alone.empty()) {
    out["alone"] = json::array();
    for (const AloneRange& a : r.alone) out["alone"].push_back({a.first, a.last});
  }
  if (r.cancelled) out["cancelled"] = true;
  return out.dump(2) + "\n";
}

inline JobReport ParseJobReport(std::istream& in) {
  using detail::json;
  const json doc = detail::ParseBounded(in, 4, "a job report");
  JobReport r;
  try {
    for (const json& j : doc.at("jobs")) {
      PrintedJob p;
      p.first = detail::ToInt32(j.at("first"), "a job's first page");
      p.last = detail::ToInt32(j.at("last"), "a job's last page");
      p.psLevel = detail::ToInt32(j.at("psLevel"), "a job's PostScript level");
      p.binaryOK = detail::ToInt32(j.at("binaryOK"), "a job's binary flag");
      p.shrinkToFit = detail::ToInt32(j.at("shrinkToFit"), "a job's shrink flag");
      if (j.contains("bookmark")) p.bookmark = detail::ToInt32(j.at("bookmark"), "a job's bookmark");
      r.jobs.push_back(p);
    }
    r.alerts = doc.at("alerts").get<std::vector<std::string>>();
    r.dialog = doc.at("dialog").get<std::string>();
    r.answer = doc.at("answer").get<std::string>();
    if (doc.contains("cancelled")) r.cancelled = doc.at("cancelled").get<bool>();
    if (doc.contains("alone"))
      for (const json& a : doc.at("alone")) {
        if (!a.is_array() || a.size() != 2)
          throw ExchangeError("not a job report: an \"alone\" entry is not [first, last]");
        r.alone.push_back({detail::ToInt32(a[0], "an alone range's first page"),
                           detail::ToInt32(a[1], "an alone range's last page")});
      }
  } catch (const json::exception& e) {
    throw ExchangeError(std::string("not a job report: ") + e.what());
  }
  return r;
}

}  // namespace sheafexchange
