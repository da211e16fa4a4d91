#pragma once

#include "abi/host_abi.h"

// The inclusive pages `bookmark` covers: from the page its action leads to, up
// to the page before the one the following bookmark leads to (its next
// sibling, else the next sibling of its nearest ancestor that has one), or to
// the document's last page.
// Pages are found by performing the actions, so the view moves.
void GetBookmarkPageRange(ASInt32& first, ASInt32& last, PDBookmark bookmark, AVPageView pageView, AVDoc doc);
