// Process-wide values recorded while the host loads the plug-in: the host's
// window and instance handles, the extension identifier, and one handle and
// version per imported table. All are zero until loading writes them and are
// only read afterwards.
#pragma once

#include "abi/host_abi.h"

extern ASUns32 gHostWindowHandle;
extern ASUns32 gHostInstanceHandle;
extern ASExtension gExtensionID;

// Handles of the tables the plug-in calls are declared in host_calls.h.
extern ASVersion gCoreVersion, gAcroSupportVersion, gAcroViewVersion, gPDModelVersion;
extern HFT gCosHFT, gPDFEditWriteHFT, gPDFEditReadHFT, gPDSysFontHFT, gPagePDEContentHFT, gPDSWriteHFT, gPDSReadHFT,
    gASExtraHFT, gAcroColorHFT;
extern ASVersion gCosVersion, gPDFEditWriteVersion, gPDFEditReadVersion, gPDSysFontVersion, gPagePDEContentVersion,
    gPDSWriteVersion, gPDSReadVersion, gASExtraVersion, gAcroColorVersion;

// One table to import: its name, the lowest version asked for, and where its
// version and handle are recorded.
struct HostTableImport {
  const char* name;
  ASVersion minimumVersion;
  ASVersion* version;
  HFT* handle;
};

// The thirteen tables in import order; every one is required.
extern const HostTableImport kHostTableImports[];
extern const int kHostTableImportCount;

// Versions tried, highest first, when a table is not had by a direct request.
extern const ASVersion TableVersionFallback[];
extern const int kTableVersionFallbackCount;

// Minimum AcroSupport version for which a table is asked for directly.
const ASVersion kDirectRequestAcroSupportVersion = 0x60000u;

ASBool ImportHostTable(const char* name, ASVersion minimumVersion, ASVersion* version, HFT* handle);
