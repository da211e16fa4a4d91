/*
 * Turns destinations in the document into explicit ones that name the job's page copies. Source
 * and copied annotations are walked side by side: targets are read from the source, whose
 * references still name the document's pages, and only the copy is changed. JobDestination decides
 * for each target whether it lies in the job, and a null from it makes the caller remove the
 * entry.
 */
#include "pdf_job_links.h"

#include <unordered_set>

#include "pdf_object_key.h"

namespace sheafpdf {

using H = QPDFObjectHandle;

H JobDestination(DestinationResolver& destinations, H dest, const std::vector<H>& copies, std::int32_t first) {
  const std::optional<ExplicitDestination> found = destinations.Explicit(dest);
  // With first 10 and three copies, pages 10 to 12 pass, and page 12 becomes copies[2].
  if (!found || found->page < first || found->page >= first + std::int32_t(copies.size())) return H::newNull();
  // The view's kind and numbers, as the resolver wrote them out.
  H items;
  try {
    items = H::parse("[" + found->view + "]");
  } catch (const std::exception&) {
    return H::newNull();
  }
  // The page goes in front of the view, giving the usual order of an explicit destination: page,
  // kind, numbers.
  items.insertItem(0, copies[size_t(found->page - first)]);
  return items;
}

namespace {

class Relinker {
 public:
  Relinker(DestinationResolver& destinations, const std::vector<H>& copies, std::int32_t first)
      : destinations_(destinations), copies_(copies), first_(first) {}

  H InJob(H dest) { return JobDestination(destinations_, dest, copies_, first_); }

  void Relink(H source, H copy) {
    if (!source.isDictionary() || !copy.isDictionary()) return;
    if (source.hasKey("/Dest")) {
      H dest = InJob(source.getKey("/Dest"));
      if (dest.isNull()) copy.removeKey("/Dest");
      else copy.replaceKey("/Dest", dest);
    }
    H action = source.getKey("/A"), copied = copy.getKey("/A");
    if (!action.isDictionary() || !copied.isDictionary()) return;
    if (action.getKey("/S").isNameAndEquals("/GoTo")) {
      H dest = InJob(action.getKey("/D"));
      if (dest.isNull()) {
        // The action goes whole, its /Next included, so nothing that would have followed it runs
        // either.
        copy.removeKey("/A");
        return;
      }
      copied.replaceKey("/D", dest);
    }
    // Actions run after this one: each GoTo among them leads into the job,
    // or they all go.
    if (!RelinkChain(action.getKey("/Next"), copied.getKey("/Next"))) copied.removeKey("/Next");
  }

 private:
  // Walks the source's /Next chain beside its copy (the same shape);
  // false when one of its GoTo actions leads outside the job.
  bool RelinkChain(H source, H copy) {
    // A stack of pairs in place of recursion, so a long chain does not deepen the call stack.
    std::vector<std::pair<H, H>> pending = {{source, copy}};
    std::unordered_set<std::uint64_t> seen;
    while (!pending.empty()) {
      auto [a, b] = pending.back();
      pending.pop_back();
      if (a.isArray() && b.isArray() && a.getArrayNItems() == b.getArrayNItems()) {
        for (int i = 0; i < a.getArrayNItems(); ++i) pending.push_back({a.getArrayItem(i), b.getArrayItem(i)});
        continue;
      }
      // The end of a chain arrives here as null; there is nothing to relink.
      if (!a.isDictionary()) continue;
      if (!b.isDictionary()) return false;
      // A chain may lead back to itself, so each indirect source action is handled once.
      if (a.isIndirect() && !seen.insert(ObjectKey(a.getObjGen())).second) continue;
      if (a.getKey("/S").isNameAndEquals("/GoTo")) {
        H dest = InJob(a.getKey("/D"));
        // Actions relinked before this one may already have changed in the copy, which does no
        // harm: Relink then removes the copy's /Next.
        if (dest.isNull()) return false;
        b.replaceKey("/D", dest);
      }
      pending.push_back({a.getKey("/Next"), b.getKey("/Next")});
    }
    return true;
  }

  DestinationResolver& destinations_;
  // Held by reference, so the vector must outlive the Relinker.
  const std::vector<H>& copies_;
  std::int32_t first_;
};

}  // namespace

void RelinkJobAnnotations(DestinationResolver& destinations, const std::vector<H>& sources,
                          const std::vector<H>& copies, std::int32_t first) {
  Relinker relinker(destinations, copies, first);
  for (size_t i = 0; i < sources.size() && i < copies.size(); ++i) {
    H source = sources[i], copy = copies[i];
    H from = source.getKey("/Annots"), to = copy.getKey("/Annots");
    // Annotations are paired by position, which means something only when both arrays have the
    // same length.
    if (!from.isArray() || !to.isArray() || from.getArrayNItems() != to.getArrayNItems()) continue;
    for (int k = 0; k < from.getArrayNItems(); ++k) relinker.Relink(from.getArrayItem(k), to.getArrayItem(k));
  }
}

}  // namespace sheafpdf
