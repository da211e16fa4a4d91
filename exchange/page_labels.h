// How a page is named where a person reads it: by its number, and by its
// label ("iv", "A-3") when the document labels it otherwise. Both the front
// (listing, job table) and the viewer window use these, so a page reads
// the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheafexchange {

// The label of page `page` (zero-based) when it differs from the page's
// number; "" when the document has no labels or the label is the number.
inline std::string DifferentLabel(const std::vector<std::string>& labels, std::int64_t page) {
  if (page < 0 || std::uint64_t(page) >= labels.size()) return "";
  const std::string& label = labels[size_t(page)];
  return label == std::to_string(page + 1) ? "" : label;
}

// "page 7", or "page 7 (iv)" where the label differs.
inline std::string PageWithLabel(const std::vector<std::string>& labels, std::int64_t page) {
  const std::string label = DifferentLabel(labels, page);
  return "page " + std::to_string(page + 1) + (label.empty() ? "" : " (" + label + ")");
}

// "pages 1-4", or "pages 1-4 (i-iv)" where a label differs; one page as
// PageWithLabel.
inline std::string PagesWithLabels(const std::vector<std::string>& labels, std::int64_t first, std::int64_t last) {
  if (first == last) return PageWithLabel(labels, first);
  const bool labelled = !DifferentLabel(labels, first).empty() || !DifferentLabel(labels, last).empty();
  if (!labelled) return "pages " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
  const std::string& a = labels[size_t(first)];
  const std::string& b = labels[size_t(last)];
  // "A-1 to A-2" where a dash would read as part of a label.
  const char* to = a.find('-') == std::string::npos && b.find('-') == std::string::npos ? "-" : " to ";
  return "pages " + std::to_string(first + 1) + "-" + std::to_string(last + 1) + " (" + a + to + b + ")";
}

// A page number from 1 for a table's column: "7", or "7 (iv)".
inline std::string NumberWithLabel(const std::vector<std::string>& labels, std::int64_t page) {
  const std::string label = DifferentLabel(labels, page);
  return std::to_string(page + 1) + (label.empty() ? "" : " (" + label + ")");
}

// The viewer's status bar: "Page 7 of 20", or "Page iv (7 of 1321)" where
// the label differs.
inline std::string PageStatus(const std::vector<std::string>& labels, std::int64_t page, std::int64_t pages) {
  const std::string label = DifferentLabel(labels, page);
  if (label.empty()) return "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
  return "Page " + label + " (" + std::to_string(page + 1) + " of " + std::to_string(pages) + ")";
}

// The page (zero-based) a person means by `text`, or why it names none.
struct PageLookup {
  std::int64_t page = -1;
  std::string why;  // when page is -1: the refusal, in a person's words
};

// A label first (the first page bearing it; in another case only when one
// label matches so), else a page number from 1.
inline PageLookup LookUpPage(const std::vector<std::string>& labels, std::int64_t pages, const std::string& text) {
  auto folded = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  };
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == text) return {std::int64_t(i), ""};
  std::int64_t found = -1;
  for (size_t i = 0; i < labels.size() && !text.empty(); ++i) {
    if (folded(labels[i]) != folded(text)) continue;
    if (found < 0) found = std::int64_t(i);
    else if (labels[size_t(found)] != labels[i])
      return {-1,
              "\"" + text + "\" could be page " + labels[size_t(found)] + " or " + labels[i] + ": type it as shown"};
  }
  if (found >= 0) return {found, ""};
  const std::string last =
      " (the last page is " +
      (labels.empty() || labels.back().empty() ? std::to_string(pages)
                                               : labels.back() + ", page " + std::to_string(pages)) +
      ")";
  if (text.empty()) return {-1, "Type a page number" + std::string(labels.empty() ? "" : " or label")};
  if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return {-1, labels.empty() ? "\"" + text + "\" is no page number" : "No page is labelled \"" + text + "\""};
  const std::int64_t n = std::stoll(text);
  if (n < 1 || n > pages) return {-1, "There is no page " + text + last};
  return {n - 1, ""};
}

inline std::int64_t PageNamed(const std::vector<std::string>& labels, std::int64_t pages, const std::string& text) {
  return LookUpPage(labels, pages, text).page;
}

}  // namespace sheafexchange
