/*
 * Walks the page tree with a stack on the heap, so that depth in the file cannot exhaust the call
 * stack here.
 */
#include "pdf_page_tree.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf_document.h"
#include "pdf_object_key.h"

namespace sheafpdf {

void CheckPageTree(QPDF& pdf) {
  std::vector<std::pair<QPDFObjectHandle, int>> pending = {{pdf.getRoot().getKey("/Pages"), 1}};
  std::unordered_set<std::uint64_t> seen;
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node.isDictionary()) continue;
    if (node.isIndirect() && !seen.insert(ObjectKey(node.getObjGen())).second) continue;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) continue;  // a page (or what the library will make of it)
    // The root is depth 1, and only nodes with a /Kids array are tested: one at depth 1000 throws,
    // a page at depth 1000 passes.
    if (depth >= kMaxPageTreeDepth)
      throw PdfError("page tree nested deeper than " + std::to_string(kMaxPageTreeDepth) + " levels");
    for (int i = kids.getArrayNItems(); i-- > 0;) pending.push_back({kids.getArrayItem(i), depth + 1});
  }
}

}  // namespace sheafpdf
