#include "printing/page_range.h"

#include "host/host_calls.h"

namespace {

// A sound outline ends at its top level after as many steps as it is deep; a
// host whose parent chain loops must not make the command spin.
constexpr int kMaxAncestors = 4096;

// The page a bookmark leads to is whatever the view shows after its action;
// the action's kind is not examined.
ASInt32 GoToBookmark(PDBookmark bookmark, AVPageView pageView, AVDoc doc) {
  AVDocPerformAction(doc, PDBookmarkGetAction(bookmark));
  return AVPageViewGetPageNum(pageView);
}

// The bookmark that follows `bookmark`'s section: its next sibling, else the
// next sibling of its nearest ancestor that has one. False at the tree's end.
bool FindFollowingBookmark(PDBookmark bookmark, PDBookmark& following) {
  following = PDBookmarkGetNext(bookmark);
  if (PDBookmarkIsValid(following)) return true;
  PDBookmark ancestor = bookmark;
  for (int level = 0; level < kMaxAncestors; ++level) {
    ancestor = PDBookmarkGetParent(ancestor);
    if (!PDBookmarkIsValid(ancestor)) return false;
    following = PDBookmarkGetNext(ancestor);
    if (PDBookmarkIsValid(following)) return true;
  }
  return false;
}

}  // namespace

void GetBookmarkPageRange(ASInt32& first, ASInt32& last, PDBookmark bookmark, AVPageView pageView, AVDoc doc) {
  first = GoToBookmark(bookmark, pageView, doc);

  ASInt32 followingPage;
  PDBookmark following{0, 0};
  if (FindFollowingBookmark(bookmark, following)) {
    followingPage = GoToBookmark(following, pageView, doc);
  } else {
    last = first;
    const PDDoc document = AVDocGetPDDoc(doc);
    if (document == nullptr) return;
    followingPage = PDDocGetNumPages(document);
  }

  last = followingPage - 1;
  if (last < first) last = first;
}
