#include "pdf_job_labels.h"

#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <vector>

namespace sheafpdf {

using H = QPDFObjectHandle;

void CopyPageLabels(QPDF& source, QPDF& out, std::int32_t first, std::int32_t last) {
  std::vector<H> entries;  // page index, label, page index, label, ...
  QPDFPageLabelDocumentHelper labels(source);
  // The first page's label as its range numbers it, or, before the first
  // range, as the pages are numbered.
  H start = labels.getLabelForPage(first);
  if (start.isNull()) start = H::parse("<< /S /D /St " + std::to_string(first + 1) + " >>");
  entries.push_back(H::newInteger(0));
  entries.push_back(start);
  QPDFNumberTreeObjectHelper ranges(source.getRoot().getKey("/PageLabels"), source, false);
  for (const auto& [page, label] : ranges) {
    if (page > last) break;
    if (page <= first) continue;
    entries.push_back(H::newInteger(page - first));
    entries.push_back(label);
  }
  std::vector<H> nums;
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    H label = entries[i + 1];
    if (!entries[i].isInteger() || !label.isDictionary()) continue;
    // Made anew, so that nothing of the document's objects comes along.
    H made = H::newDictionary();
    if (label.getKey("/S").isName()) made.replaceKey("/S", H::newName(label.getKey("/S").getName()));
    if (label.getKey("/P").isString()) made.replaceKey("/P", H::newString(label.getKey("/P").getStringValue()));
    H start = label.getKey("/St");
    if (start.isInteger() && start.getIntValue() != 1) made.replaceKey("/St", H::newInteger(start.getIntValue()));
    nums.push_back(H::newInteger(entries[i].getIntValue()));
    nums.push_back(made);
  }
  if (nums.empty()) return;
  H tree = H::newDictionary();
  tree.replaceKey("/Nums", H::newArray(nums));
  out.getRoot().replaceKey("/PageLabels", out.makeIndirectObject(tree));
}

}  // namespace sheafpdf
