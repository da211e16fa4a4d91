// Procedures of the loading protocol that the host reaches through the
// export and the callbacks it is handed.
#pragma once

#include "abi/host_abi.h"

extern "C" ASBool HOST_CALL PlugInMain(ASUns32 appHandshakeVersion, ASUns32* handshakeVersion,
                                       PISetupSDKProcType* setupProc, void* windowsData);

ASBool HOST_CALL PlugInSetup(ASUns32 handshakeVersion, void* sdkData);
ASBool HOST_CALL PlugInHandshake(ASUns32 handshakeVersion, void* handshakeData);
ASBool HOST_CALL PlugInExportTables(void);
ASBool HOST_CALL PlugInImportReplaceRegister(void);
ASBool HOST_CALL PlugInUnload(void);

// The extension name registered with the host.
const char kExtensionName[] = "Tarn:Sheafcast";
