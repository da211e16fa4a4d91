#include "label_fixtures.h"

#include "pdf_builder.h"

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;

struct LabelRange {
  int firstPage;  // zero-based
  const char* dictionary;
  const char* bookmark;
};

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

H Nums(const std::vector<std::pair<int, std::string>>& entries) {
  std::vector<H> nums;
  for (const auto& [page, label] : entries) {
    nums.push_back(H::newInteger(page));
    nums.push_back(H::parse(label));
  }
  return H::newArray(nums);
}

// A document with bookmarks on the ranges' first pages, and this /PageLabels.
void WriteWithLabels(const std::string& path, const std::function<H(PdfBuilder&)>& labels) {
  PdfBuilder pdf(kLabelledPages);
  for (const LabelRange& r : kRanges) {
    const int b = pdf.AddBookmark(-1, r.bookmark);
    pdf.Bookmark(b).replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(r.firstPage), H::newName("/Fit")}));
  }
  pdf.Catalog().replaceKey("/PageLabels", labels(pdf));
  pdf.Write(path);
}

// Two kids with /Limits, as a writer splitting a long tree does.
H GoodTree(PdfBuilder& pdf) {
  std::vector<std::pair<int, std::string>> low, high;
  for (const LabelRange& r : kRanges) (r.firstPage < 10 ? low : high).emplace_back(r.firstPage, r.dictionary);
  const auto kid = [&](const std::vector<std::pair<int, std::string>>& entries) {
    H k = H::newDictionary();
    k.replaceKey("/Nums", Nums(entries));
    k.replaceKey("/Limits", H::newArray(std::vector<H>{H::newInteger(entries.front().first),
                                                       H::newInteger(entries.back().first)}));
    return pdf.Indirect(k);
  };
  H root = H::newDictionary();
  root.replaceKey("/Kids", H::newArray(std::vector<H>{kid(low), kid(high)}));
  return pdf.Indirect(root);
}

H FlatTree(PdfBuilder& pdf, const std::vector<std::pair<int, std::string>>& entries) {
  H root = H::newDictionary();
  root.replaceKey("/Nums", Nums(entries));
  return pdf.Indirect(root);
}

}  // namespace

const std::vector<std::string>& PageLabelsOfFixture() {
  static const std::vector<std::string> labels = {"i", "ii", "iii", "IV", "V", "6",  "7",  "8",
                                                  "9", "10", "A-1", "A-2", "Z", "AA", "a", "Index"};
  return labels;
}

std::vector<Fixture> LabelFixtures() {
  return {
      {"page-labels", "16 pages labelled in every style, with prefixes and start values",
       [](const std::string& p) { WriteWithLabels(p, GoodTree); }},
      {"page-labels-bad-style", "the page labels' tree names an unknown numbering style",
       [](const std::string& p) {
         WriteWithLabels(p, [](PdfBuilder& pdf) { return FlatTree(pdf, {{0, "<< /S /D >>"}, {4, "<< /S /Q >>"}}); });
       }},
      {"page-labels-unordered", "the page labels' tree lists its pages out of order",
       [](const std::string& p) {
         WriteWithLabels(p, [](PdfBuilder& pdf) { return FlatTree(pdf, {{0, "<< /S /D >>"}, {8, "<< /S /r >>"}, {4, "<< /S /a >>"}}); });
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
         WriteWithLabels(p, [](PdfBuilder& pdf) { return FlatTree(pdf, {{0, "<< /S /A /St 1000000000 >>"}}); });
       }},
  };
}

}  // namespace sheafpdfgen
