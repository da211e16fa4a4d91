/*
 * Gives a bookmark one of many kinds of target, valid or broken, and tells which move a reader
 * should make of it. ApplyDestination writes the kind into the bookmark and gathers named targets
 * in a NamedDestinations, whose WriteInto must run after the last of these calls to put them into
 * the document. ExpectedMove states the answer for the same kind and page, so the two switches
 * have to be changed together.
 */
#include "destination_kinds.h"

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;
using sheafexchange::ViewMove;

H Array(std::vector<H> items) { return H::newArray(items); }

H FitDest(H page) { return Array({page, H::newName("/Fit")}); }

// The null zoom means that the reader's current zoom is kept.
H XyzDest(H page) { return Array({page, H::newName("/XYZ"), H::newInteger(72), H::newInteger(720), H::newNull()}); }

H Action(const std::string& text) { return H::parse(text); }

H GoTo(H dest) {
  H a = H::parse("<< /S /GoTo >>");
  a.replaceKey("/D", dest);
  return a;
}

}  // namespace

const std::vector<DestKindInfo> kDestKinds = {
    {DestKind::PageObject, "dest-page-object"},
    {DestKind::PageIndex, "dest-page-index"},
    {DestKind::GoToAction, "action-goto"},
    {DestKind::NameInDests, "name-in-dests"},
    {DestKind::NameInDestsDict, "name-in-dests-dict"},
    {DestKind::StringInNameTree, "string-in-name-tree"},
    {DestKind::StringInNameTreeDict, "string-in-name-tree-dict"},
    {DestKind::ActionChain, "action-next-chain"},
    {DestKind::ActionLoopNoMove, "action-next-loop"},
    {DestKind::NamedFirstPage, "named-first-page"},
    {DestKind::NamedLastPage, "named-last-page"},
    {DestKind::NamedNextPage, "named-next-page"},
    {DestKind::NamedPrevPage, "named-prev-page"},
    {DestKind::GoToR, "action-gotor"},
    {DestKind::Uri, "action-uri"},
    {DestKind::Launch, "action-launch"},
    {DestKind::JavaScript, "action-javascript"},
    {DestKind::UnknownAction, "action-unknown"},
    {DestKind::PageOutsideTree, "dest-page-outside-tree"},
    {DestKind::IndexOutsideTree, "dest-index-outside-tree"},
    {DestKind::NameNotFound, "name-not-found"},
    {DestKind::NullReference, "dest-null-reference"},
    {DestKind::Garbage, "dest-garbage"},
};

// Strings are looked up in the name tree, names in the catalog's /Dests dictionary. Each is
// written only if something was gathered for it, so a document without named targets gets neither.
void NamedDestinations::WriteInto(PdfBuilder& pdf, size_t fanout) {
  if (!tree.empty()) pdf.SetNameTree(tree, fanout);
  if (!dests.getKeys().empty()) pdf.Catalog().replaceKey("/Dests", pdf.Indirect(dests));
}

void ApplyDestination(PdfBuilder& pdf, int item, DestKind kind, int page, NamedDestinations& names) {
  H bookmark = pdf.Bookmark(item);
  H target = pdf.Page(page);
  // The item number keeps the keys of different bookmarks apart even if they share a page; the
  // page is one-based here: item 3 on page index 11 gives "dest3.page12".
  const std::string key = "dest" + std::to_string(item) + ".page" + std::to_string(page + 1);
  // Each case sets either /Dest or /A, not both, as the PDF format doesn't allow the two together
  // in one outline item.
  const auto setDest = [&](H dest) { bookmark.replaceKey("/Dest", dest); };
  const auto setAction = [&](H action) { bookmark.replaceKey("/A", action); };
  switch (kind) {
    case DestKind::PageObject: setDest(FitDest(target)); break;
    // A zero-based number stands where a reference to the page object is usual.
    case DestKind::PageIndex: setDest(FitDest(H::newInteger(page))); break;
    case DestKind::GoToAction: setAction(GoTo(XyzDest(target))); break;
    case DestKind::NameInDests:
      names.dests.replaceKey("/" + key, pdf.Indirect(FitDest(target)));
      setDest(H::newName("/" + key));
      break;
    // The named value may be the destination array itself, as in the case above, or a dictionary
    // with the array under /D, as here.
    case DestKind::NameInDestsDict: {
      H value = H::newDictionary();
      value.replaceKey("/D", XyzDest(target));
      names.dests.replaceKey("/" + key, pdf.Indirect(value));
      setDest(H::newName("/" + key));
      break;
    }
    case DestKind::StringInNameTree:
      names.tree.emplace_back(key, pdf.Indirect(FitDest(target)));
      setDest(Bytes(key));
      break;
    case DestKind::StringInNameTreeDict: {
      H value = H::newDictionary();
      value.replaceKey("/D", XyzDest(target));
      names.tree.emplace_back(key, pdf.Indirect(value));
      // Here the string is reached through an action's /D rather than the bookmark's /Dest, so
      // both ways to a name are covered.
      setAction(GoTo(Bytes(key)));
      break;
    }
    case DestKind::ActionChain: {
      // URI (no move), then GoTo `page` (decides), then GoTo page 1, whose
      // /Next leads back to the first action.
      H first = pdf.Indirect(Action("<< /S /URI /URI (https://example.org/) >>"));
      H decides = pdf.Indirect(GoTo(FitDest(target)));
      H later = pdf.Indirect(GoTo(FitDest(pdf.Page(0))));
      first.replaceKey("/Next", Array({decides}));
      decides.replaceKey("/Next", later);
      later.replaceKey("/Next", first);
      setAction(first);
      break;
    }
    case DestKind::ActionLoopNoMove: {
      // The first action leads to the second, which leads back to both, itself included. Nothing
      // here moves the view, so following /Next ends only for a reader that remembers the actions
      // it has visited.
      H a = pdf.Indirect(Action("<< /S /Named /N /Print >>"));
      H b = pdf.Indirect(Action("<< /S /URI /URI (https://example.org/) >>"));
      a.replaceKey("/Next", b);
      b.replaceKey("/Next", Array({a, b}));
      setAction(a);
      break;
    }
    case DestKind::NamedFirstPage: setAction(Action("<< /S /Named /N /FirstPage >>")); break;
    case DestKind::NamedLastPage: setAction(Action("<< /S /Named /N /LastPage >>")); break;
    case DestKind::NamedNextPage: setAction(Action("<< /S /Named /N /NextPage >>")); break;
    case DestKind::NamedPrevPage: setAction(Action("<< /S /Named /N /PrevPage >>")); break;
    // The page number belongs to the other file, so no move is expected in this one.
    case DestKind::GoToR: setAction(Action("<< /S /GoToR /F (other.pdf) /D [2 /Fit] >>")); break;
    case DestKind::Uri: setAction(Action("<< /S /URI /URI (https://example.org/manual) >>")); break;
    case DestKind::Launch: setAction(Action("<< /S /Launch /F (run.sh) >>")); break;
    case DestKind::JavaScript: setAction(Action("<< /S /JavaScript /JS (app.alert\\(1\\);) >>")); break;
    // The /D looks like a usable destination, but the action type is unknown, so it must not be
    // followed.
    case DestKind::UnknownAction: setAction(Action("<< /S /Frobnicate /D [0 /Fit] >>")); break;
    case DestKind::PageOutsideTree: {
      // The page is a proper page object but is not added to the page tree, so it has no index to
      // go to.
      H stray = pdf.Indirect(H::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
      setDest(FitDest(stray));
      break;
    }
    // Index 99 is the hundredth page, so this is outside only in a document of at most 99 pages.
    case DestKind::IndexOutsideTree: setDest(FitDest(H::newInteger(99))); break;
    case DestKind::NameNotFound:
      // The tree gets an entry under the plain key, so the lookup fails on the name and not on a
      // tree without entries.
      names.tree.emplace_back(key, pdf.Indirect(FitDest(target)));
      setDest(Bytes(key + ".missing"));
      break;
    case DestKind::NullReference: setDest(pdf.Indirect(H::newNull())); break;
    case DestKind::Garbage: setDest(H::newInteger(42)); break;
  }
}

sheafexchange::BookmarkEntry ExpectedMove(DestKind kind, int page, int pages) {
  sheafexchange::BookmarkEntry e;
  switch (kind) {
    case DestKind::PageObject:
    case DestKind::PageIndex:
    case DestKind::GoToAction:
    case DestKind::NameInDests:
    case DestKind::NameInDestsDict:
    case DestKind::StringInNameTree:
    case DestKind::StringInNameTreeDict:
    case DestKind::ActionChain:
      // Only this group depends on `page`: with 20 pages, 12 gives GoToPage and 12, while 20 or -1
      // gives None and -1.
      e.move = page >= 0 && page < pages ? ViewMove::GoToPage : ViewMove::None;
      e.page = e.move == ViewMove::GoToPage ? page : -1;
      break;
    case DestKind::NamedFirstPage: e.move = ViewMove::FirstPage; break;
    case DestKind::NamedLastPage: e.move = ViewMove::LastPage; break;
    case DestKind::NamedNextPage: e.move = ViewMove::NextPage; break;
    case DestKind::NamedPrevPage: e.move = ViewMove::PrevPage; break;
    // Actions that don't move and broken targets leave the entry as it was constructed. A kind
    // added without a case of its own lands here too.
    default: break;
  }
  return e;
}

}  // namespace sheafpdfgen
