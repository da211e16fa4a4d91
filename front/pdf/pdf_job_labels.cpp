/*
 * Cuts the document's label ranges to one job and writes them as a flat number tree whose keys
 * count from the job's first page. The search needs the ranges sorted by firstPage.
 */
#include "pdf_job_labels.h"

#include <algorithm>
#include <vector>

namespace sheafpdf {

using H = QPDFObjectHandle;

namespace {

H LabelDictionary(const LabelRange& r, std::int64_t start) {
  H label = H::newDictionary();
  if (r.style != '\0') label.replaceKey("/S", H::newName(std::string("/") + r.style));
  if (!r.prefix.empty()) label.replaceKey("/P", H::newUnicodeString(r.prefix));
  // A label without /St starts at 1, so only other values are written.
  if (start != 1) label.replaceKey("/St", H::newInteger(start));
  return label;
}

}  // namespace

void CopyPageLabels(const PageLabelTable& labels, QPDF& out, std::int32_t first, std::int32_t last) {
  if (!labels.present) return;
  const std::vector<LabelRange>& ranges = labels.ranges;
  // The range holding the first page, and those starting within the job.
  auto next = std::upper_bound(ranges.begin(), ranges.end(), first,
                               [](std::int32_t page, const LabelRange& r) { return page < r.firstPage; });
  // Keys and labels alternate in ascending order, and the first key is 0 so that the job's first
  // page has a label.
  std::vector<H> nums = {H::newInteger(0)};
  if (next == ranges.begin()) {  // before the first range: as the pages are numbered
    LabelRange decimal;
    decimal.style = 'D';
    nums.push_back(LabelDictionary(decimal, std::int64_t(first) + 1));
  } else {
    const LabelRange& r = *(next - 1);
    // For a range from page index 10 with start 1, a job from index 14 starts at 1 + (14 - 10) =
    // 5.
    nums.push_back(LabelDictionary(r, std::int64_t(r.start) + (first - r.firstPage)));
  }
  for (; next != ranges.end() && next->firstPage <= last; ++next) {
    nums.push_back(H::newInteger(next->firstPage - first));
    nums.push_back(LabelDictionary(*next, next->start));
  }
  H tree = H::newDictionary();
  tree.replaceKey("/Nums", H::newArray(nums));
  out.getRoot().replaceKey("/PageLabels", out.makeIndirectObject(tree));
}

}  // namespace sheafpdf
