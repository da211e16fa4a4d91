#pragma once

#include "abi/host_abi.h"

// The print item's procedure: for every bookmark selected in the active
// document's bookmarks pane, after the user confirms, prints the pages it
// covers as a job of its own.
void HOST_CALL PrintSelectedBookmarks(void* clientData);
