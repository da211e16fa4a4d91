#include "pdf_destinations.h"

#include <unordered_set>
#include <vector>

#include "pdf_object_key.h"

namespace sheafpdf {

using sheafexchange::ViewMove;

DestinationResolver::DestinationResolver(QPDF& pdf) : pdf_(pdf) {
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  pageCount_ = std::int32_t(pages.size());
  pageIndex_.reserve(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) pageIndex_.emplace(ObjectKey(pages[i].getObjGen()), std::int32_t(i));
  dests_ = pdf.getRoot().getKey("/Dests");
}

ViewTarget DestinationResolver::OfOutlineItem(QPDFObjectHandle item) {
  try {
    QPDFObjectHandle dest = item.getKey("/Dest");
    if (!dest.isNull()) return OfDestination(dest);
    return OfActionChain(item.getKey("/A"));
  } catch (const std::exception&) {
    return {};  // a damaged object leads nowhere
  }
}

ViewTarget DestinationResolver::OfDestination(QPDFObjectHandle dest) {
  if (dest.isName()) return OfName(dest.getName(), false);
  if (dest.isString()) return OfName(dest.getStringValue(), true);
  return OfExplicit(dest);
}

// An array whose first element is the page (an object of the page tree, or
// a page index as some producers write), or a dictionary whose /D is one.
ViewTarget DestinationResolver::OfExplicit(QPDFObjectHandle value) {
  if (value.isDictionary()) value = value.getKey("/D");
  if (!value.isArray() || value.getArrayNItems() < 1) return {};
  QPDFObjectHandle page = value.getArrayItem(0);
  if (page.isIndirect()) {
    const auto found = pageIndex_.find(ObjectKey(page.getObjGen()));
    if (found != pageIndex_.end()) return {ViewMove::GoToPage, found->second};
  }
  if (page.isInteger()) {
    const long long index = page.getIntValue();
    if (index >= 0 && index < pageCount_) return {ViewMove::GoToPage, std::int32_t(index)};
  }
  return {};
}

// Actions run in order: the action, then its /Next ones (each with its own
// /Next before its siblings). The first that moves the view decides.
ViewTarget DestinationResolver::OfActionChain(QPDFObjectHandle action) {
  std::vector<QPDFObjectHandle> pending = {action};
  std::unordered_set<std::uint64_t> seen;
  while (!pending.empty()) {
    QPDFObjectHandle a = pending.back();
    pending.pop_back();
    if (!a.isDictionary()) continue;
    if (a.isIndirect() && !seen.insert(ObjectKey(a.getObjGen())).second) continue;
    QPDFObjectHandle type = a.getKey("/S");
    if (type.isName()) {
      const std::string s = type.getName();
      if (s == "/GoTo") {
        const ViewTarget t = OfDestination(a.getKey("/D"));
        if (t.move != ViewMove::None) return t;
      } else if (s == "/Named") {
        QPDFObjectHandle n = a.getKey("/N");
        if (n.isName())
          for (const auto& named : sheafexchange::kNamedMoves)
            if (n.getName() == std::string("/") + named.name) return {named.move, -1};
      }
    }
    QPDFObjectHandle next = a.getKey("/Next");
    if (next.isDictionary()) {
      pending.push_back(next);
    } else if (next.isArray()) {
      for (int i = next.getArrayNItems(); i-- > 0;) pending.push_back(next.getArrayItem(i));
    }
  }
  return {};
}

ViewTarget DestinationResolver::OfName(const std::string& name, bool fromNameTree) {
  auto& cache = fromNameTree ? byString_ : byName_;
  const auto cached = cache.find(name);
  if (cached != cache.end()) return cached->second;
  const ViewTarget t = OfExplicit(LookUpEither(name, fromNameTree));
  cache.emplace(name, t);
  return t;
}

QPDFObjectHandle DestinationResolver::Explicit(QPDFObjectHandle dest) {
  try {
    if (dest.isName()) dest = LookUpEither(dest.getName(), false);
    else if (dest.isString()) dest = LookUpEither(dest.getStringValue(), true);
    if (dest.isDictionary()) dest = dest.getKey("/D");
    return dest.isArray() && dest.getArrayNItems() >= 1 ? dest : QPDFObjectHandle::newNull();
  } catch (const std::exception&) {
    return QPDFObjectHandle::newNull();  // a damaged object leads nowhere
  }
}

std::int32_t DestinationResolver::PageOf(QPDFObjectHandle explicitDest) {
  const ViewTarget t = OfExplicit(explicitDest);
  return t.move == ViewMove::GoToPage ? t.page : -1;
}

// Viewers look in both places, the expected one first.
QPDFObjectHandle DestinationResolver::LookUpEither(const std::string& name, bool fromNameTree) {
  QPDFObjectHandle value = LookUp(name, fromNameTree);
  if (value.isNull()) value = LookUp(fromNameTree ? "/" + name : name.substr(1), !fromNameTree);
  return value;
}

QPDFObjectHandle DestinationResolver::LookUp(const std::string& name, bool fromNameTree) {
  if (!fromNameTree) return dests_.isDictionary() ? dests_.getKey(name) : QPDFObjectHandle::newNull();
  const auto& tree = NameTree();
  const auto found = tree.find(name);
  return found == tree.end() ? QPDFObjectHandle::newNull() : found->second;
}

// The /Names /Dests tree, read once in key order; each node visited once
// however its /Kids loop; the first of equal keys counts.
const std::unordered_map<std::string, QPDFObjectHandle>& DestinationResolver::NameTree() {
  if (nameTreeRead_) return nameTree_;
  nameTreeRead_ = true;
  QPDFObjectHandle names = pdf_.getRoot().getKey("/Names");
  if (!names.isDictionary()) return nameTree_;
  std::vector<QPDFObjectHandle> pending = {names.getKey("/Dests")};
  std::unordered_set<std::uint64_t> seen;
  while (!pending.empty()) {
    QPDFObjectHandle node = pending.back();
    pending.pop_back();
    if (!node.isDictionary()) continue;
    if (node.isIndirect() && !seen.insert(ObjectKey(node.getObjGen())).second) continue;
    QPDFObjectHandle pairs = node.getKey("/Names");
    if (pairs.isArray()) {
      const int n = pairs.getArrayNItems();
      for (int i = 0; i + 1 < n; i += 2) {
        QPDFObjectHandle key = pairs.getArrayItem(i);
        if (key.isString()) nameTree_.emplace(key.getStringValue(), pairs.getArrayItem(i + 1));
      }
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (kids.isArray())
      for (int i = kids.getArrayNItems(); i-- > 0;) pending.push_back(kids.getArrayItem(i));
  }
  return nameTree_;
}

}  // namespace sheafpdf
