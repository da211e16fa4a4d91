#include "pdf_page_labels.h"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "pdf_open.h"
#include "pdf_raw_objects.h"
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

LabelRange RangeOf(long long firstPage, QPDFObjectHandle label) {
  if (!label.isDictionary())
    throw BadLabels("the label of page " + std::to_string(firstPage + 1) + " is not a dictionary");
  LabelRange r;
  r.firstPage = std::int32_t(firstPage);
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
    r.start = std::int32_t(st.getIntValue());
  }
  return r;
}

// The library's way: every node and entry an object.
std::vector<LabelRange> ReadRangesAsObjects(QPDF& pdf, std::int32_t pageCount) {
  QPDFNumberTreeObjectHelper tree(pdf.getRoot().getKey("/PageLabels"), pdf, false);
  std::vector<LabelRange> ranges;
  for (const auto& [key, label] : tree) {
    if (key < 0 || (!ranges.empty() && key <= ranges.back().firstPage))
      throw BadLabels("the label tree's page numbers are not in order");
    if (key >= pageCount) break;
    ranges.push_back(RangeOf(key, label));
  }
  return ranges;
}

// A label dictionary's entries, after its start: only what RangeOf takes
// without complaint; anything else is left to it.
void ReadLabel(RawCursor& cursor, LabelRange& r) {
  for (;;) {
    const RawValue key = cursor.Next();
    if (key.kind == RawValue::End) return;
    if (key.kind != RawValue::Name) throw RawUnreadable("not a dictionary");
    const RawValue value = cursor.Next();
    if (key.text == "/S") {
      const std::string& s = value.text;
      if (value.kind != RawValue::Name || s.size() != 2 || std::string("DRrAa").find(s[1]) == std::string::npos)
        throw RawUnreadable("not a label style");
      r.style = s[1];
    } else if (key.text == "/P") {
      if (value.kind != RawValue::String) throw RawUnreadable("not a prefix");
      r.prefix = TextStringToUtf8(value.text);
    } else if (key.text == "/St") {
      if (value.kind != RawValue::Integer || value.integer < 1 || value.integer > kMaxStart)
        throw RawUnreadable("not a start");
      r.start = std::int32_t(value.integer);
    } else {
      cursor.Skip(value);
    }
  }
}

// The cursor `value` came from, or one over the object it refers to, at
// the start of an array's items.
RawCursor* ArrayAt(RawObjects& raw, RawCursor& cursor, const RawValue& value, std::unique_ptr<RawCursor>& held) {
  if (value.kind == RawValue::ArrayStart) return &cursor;
  if (value.kind != RawValue::Reference) throw RawUnreadable("not an array");
  held = std::make_unique<RawCursor>(raw.Open(value.reference));
  if (held->Next().kind != RawValue::ArrayStart) throw RawUnreadable("not an array");
  return held.get();
}

// The tree read from the file's bytes, node by node in key order, up to
// the first entry past the last page: a tree of a million entries costs
// only the entries of the document's pages, and no object.
std::vector<LabelRange> ReadRangesFromBytes(RawObjects& raw, QPDFObjectHandle root, std::int32_t pageCount) {
  std::vector<LabelRange> ranges;
  std::vector<QPDFObjGen> pending;  // the nodes still to read, the next last
  std::set<QPDFObjGen> seen;
  long long previous = -1;
  // False once past the last page: the rest label no page.
  const auto visit = [&](RawCursor& node) {
    if (node.Next().kind != RawValue::DictionaryStart) throw RawUnreadable("a node that is not a dictionary");
    std::vector<QPDFObjGen> kids;
    bool nums = false;
    for (;;) {
      const RawValue key = node.Next();
      if (key.kind == RawValue::End) break;
      if (key.kind != RawValue::Name) throw RawUnreadable("a node that is not a dictionary");
      const RawValue value = node.Next();
      std::unique_ptr<RawCursor> held;
      if (key.text == "/Nums") {
        nums = true;
        RawCursor* items = ArrayAt(raw, node, value, held);
        for (;;) {
          const RawValue page = items->Next();
          if (page.kind == RawValue::End) break;
          if (page.kind != RawValue::Integer || page.integer < 0 || page.integer <= previous)
            throw RawUnreadable("keys out of order");
          if (page.integer >= pageCount) return false;
          LabelRange r;
          r.firstPage = std::int32_t(page.integer);
          const RawValue label = items->Next();
          if (label.kind == RawValue::DictionaryStart) {
            ReadLabel(*items, r);
          } else if (label.kind == RawValue::Reference) {
            RawCursor own = raw.Open(label.reference);
            if (own.Next().kind != RawValue::DictionaryStart) throw RawUnreadable("a label that is not a dictionary");
            ReadLabel(own, r);
          } else {
            throw RawUnreadable("a label that is not a dictionary");
          }
          ranges.push_back(std::move(r));
          previous = page.integer;
        }
      } else if (key.text == "/Kids") {
        RawCursor* items = ArrayAt(raw, node, value, held);
        for (RawValue kid; (kid = items->Next()).kind != RawValue::End;) {
          if (kid.kind != RawValue::Reference || !seen.insert(kid.reference).second)
            throw RawUnreadable("a kid that is not a node");
          kids.push_back(kid.reference);
        }
      } else {
        node.Skip(value);
      }
    }
    if (nums && !kids.empty()) throw RawUnreadable("a node with both entries and kids");
    pending.insert(pending.end(), kids.rbegin(), kids.rend());
    return true;
  };
  bool more;
  if (root.isIndirect()) {
    seen.insert(root.getObjGen());
    RawCursor node = raw.Open(root.getObjGen());
    more = visit(node);
  } else {
    RawCursor node = RawObjects::OverText(root.unparse());
    more = visit(node);
  }
  while (more && !pending.empty()) {
    RawCursor node = raw.Open(pending.back());
    pending.pop_back();
    more = visit(node);
  }
  return ranges;
}

// The first page of the range whose label is longer than can be shown, or
// -1: the number's length only grows along a range.
long long FirstTooLong(const LabelRange& r, long long lastPage) {
  const auto tooLong = [&](long long page) {
    return r.prefix.size() + size_t(NumberLength(r.style, r.start + (page - r.firstPage))) > kMaxLabelBytes;
  };
  if (!tooLong(lastPage)) return -1;
  long long low = r.firstPage, high = lastPage;  // the first too long is in [low, high]
  while (low < high) {
    const long long mid = low + (high - low) / 2;
    if (tooLong(mid)) high = mid;
    else low = mid + 1;
  }
  return low;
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

PageLabelTable ReadPageLabelTable(QPDF& pdf, std::int32_t pageCount, const WarningSink& warn,
                                  const std::shared_ptr<InputSource>& file) {
  // Neither the library's label helper nor hasKey: both read the whole
  // tree as objects (hasKey to see that it is not null).
  QPDFObjectHandle root = pdf.getRoot().getKey("/PageLabels");
  if (!root.isIndirect() && root.isNull()) return {};
  TakeLibraryWarnings(pdf);
  PageLabelTable table;
  try {
    bool read = false;
    if (file) {
      try {
        RawObjects raw(pdf, file);
        table.ranges = ReadRangesFromBytes(raw, root, pageCount);
        read = true;
      } catch (const std::exception&) {  // RawUnreadable, or the library's on an object stream
        table.ranges.clear();
      }
    }
    if (!read && root.isNull()) return {};  // a reference to nothing
    if (!read) table.ranges = ReadRangesAsObjects(pdf, pageCount);
    const std::string problem = TakeLibraryWarnings(pdf);
    if (!problem.empty()) throw BadLabels(problem);
    for (size_t i = 0; i < table.ranges.size(); ++i) {
      const long long last = i + 1 < table.ranges.size() ? table.ranges[i + 1].firstPage - 1 : pageCount - 1;
      const long long page = FirstTooLong(table.ranges[i], last);
      if (page >= 0)
        throw BadLabels("the label of page " + std::to_string(page + 1) + " would be longer than " +
                        std::to_string(kMaxLabelBytes) + " bytes");
    }
  } catch (const std::exception& e) {  // BadLabels, or the library's QPDFExc and logic errors
    TakeLibraryWarnings(pdf);
    if (warn) warn(std::string("page labels not read (") + e.what() + "); pages are shown by number");
    return {};
  }
  table.present = true;
  return table;
}

std::vector<std::string> LabelsOfPages(const PageLabelTable& table, std::int32_t pageCount) {
  if (!table.present) return {};
  std::vector<std::string> labels;
  labels.reserve(size_t(std::max(pageCount, 0)));
  size_t next = 0;  // the range after the current one
  for (std::int32_t page = 0; page < pageCount; ++page) {
    while (next < table.ranges.size() && table.ranges[next].firstPage <= page) ++next;
    if (next == 0) {  // before the first range: as the pages are numbered
      labels.push_back(std::to_string(page + 1));
      continue;
    }
    const LabelRange& r = table.ranges[next - 1];
    labels.push_back(r.prefix + LabelNumber(r.style, r.start + (page - r.firstPage)));
  }
  return labels;
}

}  // namespace sheafpdf
