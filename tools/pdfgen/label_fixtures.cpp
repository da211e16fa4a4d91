/*
 * Builds PDFs of 16 pages that differ in the /PageLabels number tree their catalog carries.
 * LabelFixtures pairs each name with a function that takes an output path; calling it runs
 * WriteWithLabels, which makes the document, bookmarks the ranges in kRanges, asks a tree builder
 * for the root node and writes the file. The builders receive the PdfBuilder because the nodes
 * they return must be indirect objects of that same document. PageLabelsOfFixture gives the labels
 * that the tree made from kRanges should produce.
 */
#include "label_fixtures.h"

#include <algorithm>

#include "pdf_builder.h"

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;

// One labelling range, running from firstPage to the page before the next row's. The dictionary is
// PDF source text for H::parse, and the bookmark is the title that points at the first page.
struct LabelRange {
  int firstPage;  // zero-based
  const char* dictionary;
  const char* bookmark;
};

// Keep the rows in ascending page order, since GoodTree takes the first and last row of each half
// as its /Limits, and keep each firstPage below kLabelledPages. A change here also needs one in
// PageLabelsOfFixture. The row at page 12 starts letters at 26, so pages 12 and 13 read Z and AA.
const LabelRange kRanges[] = {
    {0, "<< /S /r >>", "Preface"},
    {3, "<< /S /R /St 4 >>", "Foreword"},
    {5, "<< /S /D /St 6 >>", "Chapter 1"},
    {10, "<< /S /D /P (A-) >>", "Appendix A"},
    {12, "<< /S /A /St 26 >>", "Plates"},
    {14, "<< /S /a >>", "Notes"},
    {15, "<< /P <FEFF0049006E006400650078> >>", "Index"},  // "Index" in UTF-16
};
constexpr int kLabelledPages = 16;
constexpr int kDeepTreePages = 200;  // labelled in the deep tree: past the document's pages

// Flattens the pairs into the alternating page, label, page, label array that /Nums holds. The
// order is kept as given, neither sorted nor checked, which the unordered fixture depends on.
H Nums(const std::vector<std::pair<int, std::string>>& entries) {
  std::vector<H> nums;
  for (const auto& [page, label] : entries) {
    nums.push_back(H::newInteger(page));
    nums.push_back(H::parse(label));
  }
  return H::newArray(nums);
}

// A document with bookmarks on the ranges' first pages, and this /PageLabels.
void WriteWithLabels(const std::string& path, const std::function<H(PdfBuilder&)>& labels,
                     const WriteOptions& options = {}) {
  PdfBuilder pdf(kLabelledPages);
  for (const LabelRange& r : kRanges) {
    const int b = pdf.AddBookmark(-1, r.bookmark);
    pdf.Bookmark(b).replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(r.firstPage), H::newName("/Fit")}));
  }
  pdf.Catalog().replaceKey("/PageLabels", labels(pdf));
  pdf.Write(path, options);
}

// Two kids with /Limits, as a writer splitting a long tree does.
H GoodTree(PdfBuilder& pdf) {
  std::vector<std::pair<int, std::string>> low, high;
  // Splits at page 10: the low kid gets pages 0, 3 and 5 with /Limits [0 5], the high kid 10, 12,
  // 14 and 15 with /Limits [10 15].
  for (const LabelRange& r : kRanges) (r.firstPage < 10 ? low : high).emplace_back(r.firstPage, r.dictionary);
  const auto kid = [&](const std::vector<std::pair<int, std::string>>& entries) {
    H k = H::newDictionary();
    k.replaceKey("/Nums", Nums(entries));
    // front() and back() need at least one entry, so neither half may end up empty.
    k.replaceKey("/Limits", H::newArray(std::vector<H>{H::newInteger(entries.front().first),
                                                       H::newInteger(entries.back().first)}));
    return pdf.Indirect(k);
  };
  H root = H::newDictionary();
  root.replaceKey("/Kids", H::newArray(std::vector<H>{kid(low), kid(high)}));
  return pdf.Indirect(root);
}

// A range every third page, of every style, some with a prefix or a start,
// some labels indirect, past the last page up to page 200; in leaves of four
// under two levels of nodes with /Limits, as a writer of a long tree does.
H DeepTree(PdfBuilder& pdf) {
  static const char* const kStyles[] = {"/D", "/r", "/R", "/a", "/A"};
  std::vector<H> leaves, lows, highs;
  std::vector<H> nums;
  int low = 0;
  const auto limits = [](int from, int to) {
    return H::newArray(std::vector<H>{H::newInteger(from), H::newInteger(to)});
  };
  // k numbers the ranges and page is 3k, so the last is k = 66 at page 198. For k = 5 the steps
  // below give page 15 an indirect << /S /D /P (L5-) /St 7 >>.
  for (int k = 0, page = 0; page < kDeepTreePages; ++k, page += 3) {
    if (nums.empty()) low = page;
    std::string label = std::string("<< /S ") + kStyles[k % 5];
    if (k % 4 == 1) label += " /P (L" + std::to_string(k) + "-)";
    if (k % 3 == 2) label += " /St " + std::to_string(k + 2);
    H dict = H::parse(label + " >>");
    nums.push_back(H::newInteger(page));
    nums.push_back(k % 2 ? pdf.Indirect(dict) : dict);
    // Eight array items are four page and label pairs. The second test flushes the short last
    // leaf, which holds pages 192, 195 and 198; without it those three would be lost.
    if (nums.size() == 8 || page + 3 >= kDeepTreePages) {
      H leaf = H::newDictionary();
      leaf.replaceKey("/Nums", H::newArray(nums));
      leaf.replaceKey("/Limits", limits(low, page));
      leaves.push_back(pdf.Indirect(leaf));
      lows.push_back(H::newInteger(low));
      highs.push_back(H::newInteger(page));
      nums.clear();
    }
  }
  std::vector<H> middles;
  for (size_t i = 0; i < leaves.size(); i += 3) {
    const size_t end = std::min(leaves.size(), i + 3);
    H middle = H::newDictionary();
    middle.replaceKey("/Kids", H::newArray(std::vector<H>(leaves.begin() + long(i), leaves.begin() + long(end))));
    // A middle node spans from the lowest page of its first leaf to the highest of its last: the
    // first one covers three leaves and gets [0 33].
    middle.replaceKey("/Limits", limits(int(lows[i].getIntValue()), int(highs[end - 1].getIntValue())));
    middles.push_back(pdf.Indirect(middle));
  }
  H root = H::newDictionary();
  root.replaceKey("/Kids", H::newArray(middles));
  return pdf.Indirect(root);
}

// A tree of one node, with neither /Kids nor /Limits. The entries go in unchecked, so it can carry
// faulty labels as well as good ones.
H FlatTree(PdfBuilder& pdf, const std::vector<std::pair<int, std::string>>& entries) {
  H root = H::newDictionary();
  root.replaceKey("/Nums", Nums(entries));
  return pdf.Indirect(root);
}

}  // namespace

// Written out by hand, one label per page, instead of being computed from kRanges, so it can serve
// as an independent expectation.
const std::vector<std::string>& PageLabelsOfFixture() {
  static const std::vector<std::string> labels = {"i", "ii", "iii", "IV",  "V", "6",  "7", "8",
                                                  "9", "10", "A-1", "A-2", "Z", "AA", "a", "Index"};
  return labels;
}

std::vector<Fixture> LabelFixtures() {
  return {
      {"page-labels", "16 pages labelled in every style, with prefixes and start values",
       [](const std::string& p) { WriteWithLabels(p, GoodTree); }},
      {"page-labels-deep", "16 pages under a label tree of three levels and entries up to page 200",
       [](const std::string& p) { WriteWithLabels(p, DeepTree); }},
      {"page-labels-deep-streams", "page-labels-deep with its objects in object streams",
       [](const std::string& p) {
         WriteOptions options;
         options.objectStreams = true;
         WriteWithLabels(p, DeepTree, options);
       }},
      {"page-labels-bad-style", "the page labels' tree names an unknown numbering style",
       [](const std::string& p) {
         // Page 0 starts a valid range, so the fault appears only at the second entry: /Q is not
         // one of the styles D, R, r, A and a.
         WriteWithLabels(p, [](PdfBuilder& pdf) { return FlatTree(pdf, {{0, "<< /S /D >>"}, {4, "<< /S /Q >>"}}); });
       }},
      {"page-labels-unordered", "the page labels' tree lists its pages out of order",
       [](const std::string& p) {
         WriteWithLabels(p, [](PdfBuilder& pdf) {
           // Keys of a number tree must ascend; here 8 comes before 4.
           return FlatTree(pdf, {{0, "<< /S /D >>"}, {8, "<< /S /r >>"}, {4, "<< /S /a >>"}});
         });
       }},
      {"page-labels-broken-kid", "a kid of the page labels' tree is a number, not a node",
       [](const std::string& p) {
         WriteWithLabels(p, [](PdfBuilder& pdf) {
           H root = H::newDictionary();
           root.replaceKey("/Kids", H::newArray(std::vector<H>{H::newInteger(7)}));
           return pdf.Indirect(root);
         });
       }},
      {"page-labels-huge-start", "letters from a start value of a billion",
       [](const std::string& p) {
         // PDF letter labels repeat one letter, adding another after every 26 values, so this
         // start value alone asks for a label of 38,461,539 letters.
         WriteWithLabels(p, [](PdfBuilder& pdf) { return FlatTree(pdf, {{0, "<< /S /A /St 1000000000 >>"}}); });
       }},
  };
}

}  // namespace sheafpdfgen
