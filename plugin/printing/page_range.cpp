#include "printing/page_range.h"

namespace {

// The page a bookmark leads to is whatever the view shows after its action;
// the action's kind is not examined.
ASInt32 GoToBookmark(PDBookmark bookmark, AVPageView pageView, AVDoc doc) {
  AVDocPerformAction(doc, PDBookmarkGetAction(bookmark));
  return AVPageViewGetPageNum(pageView);
}

}  // namespace

void GetBookmarkPageRange(ASInt32& first, ASInt32& last, PDBookmark bookmark, AVPageView pageView, AVDoc doc) {
  first = GoToBookmark(bookmark, pageView, doc);

  ASInt32 followingPage;
  const PDBookmark next = PDBookmarkGetNext(bookmark);
  if (PDBookmarkIsValid(next)) {
    followingPage = GoToBookmark(next, pageView, doc);
  } else {
    // One level up only: the parent's next sibling, never a grandparent's.
    const PDBookmark parent = PDBookmarkGetParent(bookmark);
    PDBookmark uncle{0, 0};
    bool haveUncle = false;
    if (PDBookmarkIsValid(parent)) {
      uncle = PDBookmarkGetNext(parent);
      haveUncle = PDBookmarkIsValid(uncle) != 0;
    }
    if (haveUncle) {
      followingPage = GoToBookmark(uncle, pageView, doc);
    } else {
      last = first;
      const PDDoc document = AVDocGetPDDoc(doc);
      if (document == nullptr) return;
      followingPage = PDDocGetNumPages(document);
    }
  }

  last = followingPage - 1;
  if (last < first) last = first;
}
