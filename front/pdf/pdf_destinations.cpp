/*
 * Resolves bookmarks to view moves and destinations to explicit pages. The constructor maps page
 * objects to their indexes, and both destination arrays and the table of names are read against
 * that map. Names() builds the table at first use and keeps it, so ReadNames only has to call it
 * early. Bookmarks and actions pass through OfDestination, which accepts a destination only if it
 * has a page.
 */
#include "pdf_destinations.h"

#include <unordered_set>
#include <vector>

#include "pdf_object_key.h"

namespace sheafpdf {

using sheafexchange::ViewMove;

DestinationResolver::DestinationResolver(QPDF& pdf, std::shared_ptr<InputSource> file)
    : pdf_(pdf), file_(std::move(file)) {
  const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
  pageCount_ = std::int32_t(pages.size());
  pageIndex_.reserve(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) pageIndex_.emplace(ObjectKey(pages[i].getObjGen()), std::int32_t(i));
}

void DestinationResolver::ReadNames() { Names(); }

const NamedDestinations& DestinationResolver::Names() {
  if (!names_) names_ = std::make_unique<NamedDestinations>(pdf_, pageIndex_, pageCount_, file_);
  return *names_;
}

ViewTarget DestinationResolver::OfOutlineItem(QPDFObjectHandle item) {
  try {
    QPDFObjectHandle dest = item.getKey("/Dest");
    // A /Dest that is present decides alone: if it leads nowhere, /A is not tried.
    if (!dest.isNull()) return OfDestination(dest);
    return OfActionChain(item.getKey("/A"));
  } catch (const std::exception&) {
    return {};  // a damaged object leads nowhere
  }
}

ViewTarget DestinationResolver::OfDestination(QPDFObjectHandle dest) {
  const std::optional<ExplicitDestination> d = Explicit(dest);
  if (d && d->page >= 0) return {ViewMove::GoToPage, d->page};
  return {};
}

// Actions run in order: the action, then its /Next ones (each with its own
// /Next before its siblings). The first that moves the view decides.
ViewTarget DestinationResolver::OfActionChain(QPDFObjectHandle action) {
  // A stack, not recursion, so a long /Next chain cannot exhaust the call stack.
  std::vector<QPDFObjectHandle> pending = {action};
  std::unordered_set<std::uint64_t> seen;
  while (!pending.empty()) {
    QPDFObjectHandle a = pending.back();
    pending.pop_back();
    if (!a.isDictionary()) continue;
    // A loop can only close through an indirect object, so those are followed once. Direct objects
    // have no number to tell them apart and are not recorded.
    if (a.isIndirect() && !seen.insert(ObjectKey(a.getObjGen())).second) continue;
    QPDFObjectHandle type = a.getKey("/S");
    if (type.isName()) {
      const std::string s = type.getName();
      if (s == "/GoTo") {
        const ViewTarget t = OfDestination(a.getKey("/D"));
        // A /GoTo that leads nowhere does not end the search; its /Next actions still get their
        // turn.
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
      // Pushed last to first, so that the first is popped first: for [B C], B and everything after
      // it in its own /Next come before C.
      for (int i = next.getArrayNItems(); i-- > 0;) pending.push_back(next.getArrayItem(i));
    }
  }
  return {};
}

std::optional<ExplicitDestination> DestinationResolver::Explicit(QPDFObjectHandle dest) {
  try {
    if (dest.isName()) return OfName(dest.getName(), false);
    if (dest.isString()) return OfName(dest.getStringValue(), true);
    return ExplicitOf(dest, pageIndex_, pageCount_);
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged object leads nowhere
  }
}

// Viewers look in both places, the expected one first.
std::optional<ExplicitDestination> DestinationResolver::OfName(const std::string& name, bool fromNameTree) {
  const NamedDestinations& names = Names();
  if (names.Has(name, fromNameTree)) return names.Find(name, fromNameTree);
  // Names carry a leading slash and strings do not, so the other place is searched with the slash
  // added or removed: "ch1" as "/ch1", "/ch1" as "ch1".
  return names.Find(fromNameTree ? "/" + name : name.substr(1), !fromNameTree);
}

}  // namespace sheafpdf
