/*
 * Carries the plug-in through loading, each step handing the host the procedure for the next:
 * PlugInMain gives out PlugInSetup, which records the host's tables and hands back
 * PlugInHandshake, which supplies the name and the remaining callbacks. Setup and handshake refuse
 * by returning 0. Host wrappers work only once setup has stored the Core table.
 */
#include "host/plugin_entry.h"

#include "commands/menus.h"
#include "host/host_calls.h"
#include "host/host_tables.h"

extern "C" ASBool HOST_CALL PlugInMain(ASUns32 appHandshakeVersion, ASUns32* handshakeVersion,
                                       PISetupSDKProcType* setupProc, void* windowsData) {
  const ASUns32* words = static_cast<const ASUns32*>(windowsData);
  gHostWindowHandle = words[0];
  gHostInstanceHandle = words[1];
  *handshakeVersion = appHandshakeVersion < kHandshakeVersion ? appHandshakeVersion : kHandshakeVersion;
  *setupProc = PlugInSetup;
  return 1;
}

ASBool HOST_CALL PlugInSetup(ASUns32 handshakeVersion, void* sdkData) {
  PISDKData_V0200* data = static_cast<PISDKData_V0200*>(sdkData);
  // PlugInMain answers with the lower of the two versions, so a host older than kHandshakeVersion
  // is turned away here.
  if (handshakeVersion != kHandshakeVersion || data->handshakeVersion != kHandshakeVersion) return 0;

  gExtensionID = data->extensionID;
  gCoreHFT = data->coreHFT;
  gCoreVersion = kHandshakeVersion;

  // AcroSupport first, so that later imports can ask a table for its version.
  gAcroSupportHFT = ASExtensionMgrGetHFT(ASAtomFromString("AcroSupport"), kDirectRequestAcroSupportVersion);
  // Without AcroSupport its version stays 0, ImportHostTable skips the direct request, and the
  // first row, which needs 0x60000, finds no fallback entry that high, so setup returns 0.
  if (gAcroSupportHFT != nullptr) gAcroSupportVersion = HFTGetVersion(gAcroSupportHFT);

  for (int i = 0; i < kHostTableImportCount; ++i) {
    const HostTableImport& t = kHostTableImports[i];
    // The first table that cannot be had ends setup; globals filled by earlier rows keep their
    // values.
    if (!ImportHostTable(t.name, t.minimumVersion, t.version, t.handle)) return 0;
  }

  data->handshakeCallback = ASCallbackCreate(gExtensionID, reinterpret_cast<void*>(PlugInHandshake));
  return 1;
}

ASBool HOST_CALL PlugInHandshake(ASUns32 handshakeVersion, void* handshakeData) {
  if (handshakeVersion != kHandshakeVersion) return 0;
  PIHandshakeData_V0200* data = static_cast<PIHandshakeData_V0200*>(handshakeData);
  data->extensionName = ASAtomFromString(kExtensionName);
  data->exportHFTsCallback = ASCallbackCreate(gExtensionID, reinterpret_cast<void*>(PlugInExportTables));
  data->importReplaceAndRegisterCallback =
      ASCallbackCreate(gExtensionID, reinterpret_cast<void*>(PlugInImportReplaceRegister));
  data->initCallback = ASCallbackCreate(gExtensionID, reinterpret_cast<void*>(PlugInInit));
  data->unloadCallback = ASCallbackCreate(gExtensionID, reinterpret_cast<void*>(PlugInUnload));
  return 1;
}

// The plug-in exports no table, replaces no operation and undoes nothing at
// unload: menu items, callbacks and tables stay with the host.
ASBool HOST_CALL PlugInExportTables(void) { return 1; }
ASBool HOST_CALL PlugInImportReplaceRegister(void) { return 1; }
ASBool HOST_CALL PlugInUnload(void) { return 1; }
