#include "host/host_tables.h"

#include "host/host_calls.h"

// Asks for one table: directly at its minimum version when AcroSupport can
// tell a table's version, else (or when that fails) by walking the fallback
// list down to the minimum. Both outputs are written on every call.
ASBool ImportHostTable(const char* name, ASVersion minimumVersion, ASVersion* version, HFT* handle) {
  const ASAtom atom = ASAtomFromString(name);  // asked afresh: Core may have just been replaced
  HFT table = nullptr;

  if (gAcroSupportVersion >= kDirectRequestAcroSupportVersion) {
    table = ASExtensionMgrGetHFT(atom, minimumVersion);
    if (table != nullptr) {
      const ASVersion reported = HFTGetVersion(table);
      if (reported != kNoVersion) {
        // The reported version is kept as it is, even below the minimum.
        *handle = table;
        *version = reported;
        return reported != 0 ? 1 : 0;
      }
    }
  }

  int i = 0;
  for (; i < kTableVersionFallbackCount; ++i) {
    if (TableVersionFallback[i] < minimumVersion) break;
    table = ASExtensionMgrGetHFT(atom, TableVersionFallback[i]);
    if (table != nullptr) {
      *handle = table;
      *version = TableVersionFallback[i];
      return 1;
    }
  }

  // Only a direct answer without a version survives a walk that asked nothing;
  // it is recorded at the entry the walk stopped on.
  if (table != nullptr && i < kTableVersionFallbackCount) {
    *handle = table;
    *version = TableVersionFallback[i];
    return 1;
  }
  *handle = nullptr;
  *version = 0;
  return 0;
}
