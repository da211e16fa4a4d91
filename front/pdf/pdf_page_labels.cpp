#include "pdf_page_labels.h"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <stdexcept>

#include "pdf_open.h"
#include "pdf_text.h"

namespace sheafpdf {
namespace {

// Longer labels are not page numbers anyone reads; refusing them also
// keeps a start value of a billion from making a roman numeral of a
// million letters.
constexpr size_t kMaxLabelBytes = 64;
constexpr long long kMaxStart = 1000000000;

struct BadLabels : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Range {
  long long firstPage;  // zero-based
  char style;           // '\0': no number
  std::string prefix;   // UTF-8
  long long start;      // the number of the range's first page
};

std::string Roman(long long n) {
  static const struct {
    int value;
    const char* digits;
  } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& d : kDigits)
    for (; n >= d.value; n -= d.value) out += d.digits;
  return out;
}

// How long a label of this style would be, without making it.
long long NumberLength(char style, long long n) {
  if (style == 'R' || style == 'r') return n / 1000 + 16;
  if (style == 'A' || style == 'a') return (n - 1) / 26 + 1;
  return 20;
}

Range RangeOf(long long firstPage, QPDFObjectHandle label) {
  if (!label.isDictionary()) throw BadLabels("the label of page " + std::to_string(firstPage + 1) + " is not a dictionary");
  Range r{firstPage, '\0', "", 1};
  if (label.hasKey("/S")) {
    QPDFObjectHandle s = label.getKey("/S");
    const std::string name = s.isName() ? s.getName() : "";
    if (name != "/D" && name != "/R" && name != "/r" && name != "/A" && name != "/a")
      throw BadLabels("page " + std::to_string(firstPage + 1) + " has an unknown label style " +
                      (s.isName() ? name : s.unparse()));
    r.style = name[1];
  }
  if (label.hasKey("/P")) {
    QPDFObjectHandle p = label.getKey("/P");
    if (!p.isString()) throw BadLabels("the label prefix of page " + std::to_string(firstPage + 1) + " is not text");
    r.prefix = TextStringToUtf8(p.getStringValue());
  }
  if (label.hasKey("/St")) {
    QPDFObjectHandle st = label.getKey("/St");
    if (!st.isInteger() || st.getIntValue() < 1 || st.getIntValue() > kMaxStart)
      throw BadLabels("the label start of page " + std::to_string(firstPage + 1) + " is not a number from 1 to " +
                      std::to_string(kMaxStart));
    r.start = st.getIntValue();
  }
  return r;
}

std::vector<Range> ReadRanges(QPDF& pdf, std::int32_t pageCount) {
  QPDFNumberTreeObjectHelper tree(pdf.getRoot().getKey("/PageLabels"), pdf, false);
  std::vector<Range> ranges;
  for (const auto& [key, label] : tree) {
    if (key < 0 || (!ranges.empty() && key <= ranges.back().firstPage))
      throw BadLabels("the label tree's page numbers are not in order");
    if (key >= pageCount) break;
    ranges.push_back(RangeOf(key, label));
  }
  return ranges;
}

}  // namespace

std::string LabelNumber(char style, long long n) {
  switch (style) {
    case 'D': return std::to_string(n);
    case 'r': return Roman(n);
    case 'R': {
      std::string s = Roman(n);
      for (char& c : s) c = char(c - 'a' + 'A');
      return s;
    }
    case 'A':
    case 'a': return std::string(size_t((n - 1) / 26 + 1), char(style + (n - 1) % 26));
    default: return "";
  }
}

std::vector<std::string> ReadPageLabels(QPDF& pdf, std::int32_t pageCount, const WarningSink& warn) {
  if (!QPDFPageLabelDocumentHelper(pdf).hasPageLabels()) return {};
  TakeLibraryWarnings(pdf);
  std::vector<std::string> labels;
  try {
    const std::vector<Range> ranges = ReadRanges(pdf, pageCount);
    const std::string problem = TakeLibraryWarnings(pdf);
    if (!problem.empty()) throw BadLabels(problem);
    labels.reserve(size_t(pageCount));
    size_t next = 0;  // the range after the current one
    for (long long page = 0; page < pageCount; ++page) {
      while (next < ranges.size() && ranges[next].firstPage <= page) ++next;
      if (next == 0) {  // before the first range: as the pages are numbered
        labels.push_back(std::to_string(page + 1));
        continue;
      }
      const Range& r = ranges[next - 1];
      const long long n = r.start + (page - r.firstPage);
      if (r.prefix.size() + size_t(NumberLength(r.style, n)) > kMaxLabelBytes)
        throw BadLabels("the label of page " + std::to_string(page + 1) + " would be longer than " +
                        std::to_string(kMaxLabelBytes) + " bytes");
      labels.push_back(r.prefix + LabelNumber(r.style, n));
    }
  } catch (const std::exception& e) {  // BadLabels, or the library's QPDFExc and logic errors
    TakeLibraryWarnings(pdf);
    if (warn) warn(std::string("page labels not read (") + e.what() + "); pages are shown by number");
    return {};
  }
  return labels;
}

}  // namespace sheafpdf
