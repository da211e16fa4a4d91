// --list: every bookmark with its position, the page it leads to (or how it
// moves the view), the pages it prints when selected alone, and its title,
// indented by level. Titles go through Printable.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "exchange/document_description.h"

namespace sheafcast {

// alone: one entry per bookmark, in the description's order (the host's --alone report);
// shown: the bookmarks listed, indices in that order.
void PrintListing(std::ostream& out, const std::string& name, const sheafexchange::DocumentDescription& document,
                  const std::vector<sheafexchange::AloneRange>& alone, const std::vector<int>& shown,
                  bool printingAllowed);

}  // namespace sheafcast
