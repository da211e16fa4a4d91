// Files for what a job's file keeps of its document: its bookmarks over job
// boundaries, page labels, title, layers and encryption.
#pragma once

#include <vector>

#include "fixtures.h"

namespace sheafpdfgen {

// The owner password of the "encrypted-restricted-*" fixtures (their user
// password is empty); they forbid copying text and changing the document.
extern const char kRestrictedOwnerPassword[];

std::vector<Fixture> DocumentFixtures();

}  // namespace sheafpdfgen
