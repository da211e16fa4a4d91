#include "pdf_job_outline.h"

#include <algorithm>
#include <unordered_map>

#include "pdf_job_links.h"
#include "pdf_outline.h"

namespace sheafpdf {
namespace {

using H = QPDFObjectHandle;

// The destination an item's /Dest or GoTo action names, as written.
H WrittenDestination(H item) {
  H dest = item.getKey("/Dest");
  if (!dest.isNull()) return dest;
  H action = item.getKey("/A");
  if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo")) return action.getKey("/D");
  return H::newNull();
}

bool IsColour(H c) {
  if (!c.isArray() || c.getArrayNItems() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!c.getArrayItem(i).isNumber()) return false;
  return true;
}

}  // namespace

JobOutline::JobOutline(QPDF& source, DestinationResolver& destinations) {
  try {
    WalkOutline(source, [&](H item, int parent) {
      const ViewTarget target = destinations.OfOutlineItem(item);
      H count = item.getKey("/Count");
      // Only indirect objects can be copied into a job's document.
      H action = item.getKey("/A");
      if (action.isDictionary() && !action.isIndirect()) action = source.makeIndirectObject(action);
      items_.push_back({item, action, parent, target.move == sheafexchange::ViewMove::GoToPage ? target.page : -1,
                        !(count.isInteger() && count.getIntValue() < 0)});
    });
  } catch (const std::exception&) {
    items_.clear();  // the front has already said why it cannot read the tree
  }
  // Depth first, each item's descendants follow it: [i, subtreeEnd_[i]).
  const size_t n = items_.size();
  subtreeEnd_.resize(n);
  for (size_t i = n; i-- > 0;) {
    subtreeEnd_[i] = std::max(subtreeEnd_[i], i + 1);
    const int parent = items_[i].parent;
    if (parent >= 0 && size_t(parent) < i)
      subtreeEnd_[size_t(parent)] = std::max(subtreeEnd_[size_t(parent)], subtreeEnd_[i]);
  }
  for (size_t i = 0; i < n; ++i)
    if (items_[i].page >= 0) byPage_.push_back(i);
  std::stable_sort(byPage_.begin(), byPage_.end(), [&](size_t a, size_t b) { return items_[a].page < items_[b].page; });
}

std::vector<size_t> JobOutline::KeptItems(std::int32_t first, std::int32_t last, int own) const {
  std::vector<size_t> kept;
  const auto pageOf = [&](size_t i) { return items_[i].page; };
  const auto from = std::lower_bound(byPage_.begin(), byPage_.end(), first,
                                     [&](size_t i, std::int32_t page) { return pageOf(i) < page; });
  const auto to =
      std::upper_bound(from, byPage_.end(), last, [&](std::int32_t page, size_t i) { return page < pageOf(i); });
  kept.assign(from, to);
  if (own >= 0) {
    kept.push_back(size_t(own));
    // A bookmark of the job's own branch that leads to no page (a web link)
    // still belongs with it; one leading to a page outside the job does not.
    for (size_t i = size_t(own) + 1; i < subtreeEnd_[size_t(own)]; ++i)
      if (items_[i].page < 0) kept.push_back(i);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

H JobOutline::TitleOf(int own) {
  if (own < 0 || size_t(own) >= items_.size()) return H::newNull();
  H title = items_[size_t(own)].item.getKey("/Title");
  return title.isString() ? H::newString(title.getStringValue()) : H::newNull();
}

void JobOutline::Write(QPDF& out, DestinationResolver& destinations, const std::vector<H>& copies, std::int32_t first,
                       int own) {
  const size_t n = items_.size();
  const std::int32_t last = first + std::int32_t(copies.size()) - 1;
  if (own >= int(n)) own = -1;
  // The items the job keeps, found without a pass over the whole outline
  // (a job of a big manual keeps a few of its many thousand bookmarks).
  const std::vector<size_t> keptItems = KeptItems(first, last, own);
  struct Node {
    size_t source;
    int parent;  // among the nodes, -1: the top
    std::vector<int> children;
    int count = 0;  // items shown under it when open
  };
  std::vector<Node> nodes;
  // Each kept item under its nearest kept ancestor; parents come before
  // their children, so that ancestor is already among the nodes.
  std::unordered_map<size_t, int> nodeOf;
  for (size_t i : keptItems) {
    int parentNearest = -1;
    for (int a = items_[i].parent; a >= 0 && size_t(a) < i; a = items_[size_t(a)].parent) {
      const auto found = nodeOf.find(size_t(a));
      if (found != nodeOf.end()) {
        parentNearest = found->second;
        break;
      }
    }
    nodeOf[i] = int(nodes.size());
    nodes.push_back({i, parentNearest, {}});
    if (parentNearest >= 0) nodes[size_t(parentNearest)].children.push_back(int(nodes.size()) - 1);
  }
  if (nodes.empty()) return;

  // Counts from the leaves up: a closed item's children are not shown.
  int topCount = 0;
  for (size_t k = nodes.size(); k-- > 0;) {
    Node& node = nodes[k];
    const int shown = 1 + (items_[node.source].open ? node.count : 0);
    if (node.parent >= 0) nodes[size_t(node.parent)].count += shown;
    else topCount += shown;
  }

  std::vector<H> made;
  made.reserve(nodes.size());
  for (const Node& node : nodes) {
    Item& it = items_[node.source];
    H item = out.makeIndirectObject(H::newDictionary());
    H title = it.item.getKey("/Title");
    item.replaceKey("/Title", H::newString(title.isString() ? title.getStringValue() : ""));
    H dest = H::newNull();
    try {
      dest = JobDestination(destinations, WrittenDestination(it.item), copies, first);
    } catch (const std::exception&) {
      // A damaged destination: the page the document's reading found, below.
    }
    if (dest.isNull() && (it.page >= first && it.page <= last))  // reached through an action chain
      dest = H::newArray(std::vector<H>{copies[size_t(it.page - first)], H::newName("/XYZ"), H::newNull(), H::newNull(),
                                        H::newNull()});
    if (dest.isNull() && it.page >= 0 && int(node.source) == own)  // the job's own bookmark, leading elsewhere
      dest = H::newArray(std::vector<H>{copies.front(), H::newName("/Fit")});
    if (!dest.isNull()) {
      item.replaceKey("/Dest", dest);
    } else if (it.page < 0) {
      // A web link, a named move or another file: it works as well in the job.
      if (it.action.isDictionary() && !it.action.getKey("/S").isNameAndEquals("/GoTo") && !it.action.hasKey("/Next"))
        item.replaceKey("/A", out.copyForeignObject(it.action));
    }
    H colour = it.item.getKey("/C");
    if (IsColour(colour)) item.replaceKey("/C", H::parse(colour.unparse()));
    H style = it.item.getKey("/F");
    if (style.isInteger()) item.replaceKey("/F", H::newInteger(style.getIntValue()));
    if (node.count > 0) item.replaceKey("/Count", H::newInteger(it.open ? node.count : -node.count));
    made.push_back(item);
  }

  H outlines = out.makeIndirectObject(H::parse("<< /Type /Outlines >>"));
  std::vector<int> top;
  for (size_t k = 0; k < nodes.size(); ++k)
    if (nodes[k].parent < 0) top.push_back(int(k));
  const auto link = [&](H parent, const std::vector<int>& children) {
    if (children.empty()) return;
    parent.replaceKey("/First", made[size_t(children.front())]);
    parent.replaceKey("/Last", made[size_t(children.back())]);
    for (size_t c = 0; c < children.size(); ++c) {
      H child = made[size_t(children[c])];
      child.replaceKey("/Parent", parent);
      if (c > 0) child.replaceKey("/Prev", made[size_t(children[c - 1])]);
      if (c + 1 < children.size()) child.replaceKey("/Next", made[size_t(children[c + 1])]);
    }
  };
  link(outlines, top);
  for (size_t k = 0; k < nodes.size(); ++k) link(made[k], nodes[k].children);
  outlines.replaceKey("/Count", H::newInteger(topCount));
  out.getRoot().replaceKey("/Outlines", outlines);
}

}  // namespace sheafpdf
