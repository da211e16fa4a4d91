// Every text the user sees, in one place.
#pragma once

#include "ui/product.h"

const char kSelectedMessageFormat[] = "You are about to print pages attached %d selected bookmarks.";
const char kSelectBookmarksAlert[] = "Please select bookmarks to print";
// Three lines, each after the first starting with a space, and a space at the end.
const char kAboutText[] = "Sheafcast. Allows to print pages only for selected bookmarks.\n " SHEAFCAST_COPYRIGHT
                          "\n " SHEAFCAST_MAKER_URL " ";
