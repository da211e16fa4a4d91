// What a test or the benchmark may switch in the host, in one record: a
// viewer without a menu bar or without a document behind its view, a
// selection count that is not the selection's size, a parent chain that never
// ends, a record that only counts.
#pragma once

#include <cstdint>

namespace sheafhost {

struct HostSwitches {
  bool hasMenubar = true;      // off: AVAppGetMenubar answers null
  bool hasPDDoc = true;        // off: AVDocGetPDDoc answers null
  bool overrideCount = false;  // on: AVDocGetBookmarks reports selectedCount instead of the selection's size
  std::int32_t selectedCount = 0;
  bool parentChainLoops = false;  // on: a top-level bookmark is reported as its own parent
  bool recording = true;          // off: calls are only counted (for measuring)
};

}  // namespace sheafhost
