/*
 * Holds the storage that loading fills and the data that steers the imports. Each row of the
 * import list points at the version and handle it fills, so PlugInSetup can walk the list while
 * ImportHostTable writes straight into the globals behind the host call wrappers.
 */
#include "host/host_tables.h"

#include "host/host_calls.h"

ASUns32 gHostWindowHandle = 0;
ASUns32 gHostInstanceHandle = 0;
ASExtension gExtensionID = nullptr;

HFT gCoreHFT = nullptr, gAcroSupportHFT = nullptr, gAcroViewHFT = nullptr, gPDModelHFT = nullptr;
ASVersion gCoreVersion = 0, gAcroSupportVersion = 0, gAcroViewVersion = 0, gPDModelVersion = 0;
HFT gCosHFT = nullptr, gPDFEditWriteHFT = nullptr, gPDFEditReadHFT = nullptr, gPDSysFontHFT = nullptr,
    gPagePDEContentHFT = nullptr, gPDSWriteHFT = nullptr, gPDSReadHFT = nullptr, gASExtraHFT = nullptr,
    gAcroColorHFT = nullptr;
ASVersion gCosVersion = 0, gPDFEditWriteVersion = 0, gPDFEditReadVersion = 0, gPDSysFontVersion = 0,
          gPagePDEContentVersion = 0, gPDSWriteVersion = 0, gPDSReadVersion = 0, gASExtraVersion = 0,
          gAcroColorVersion = 0;

// The AcroSupport row comes first because its version decides whether the rows after it may be
// requested directly.
const HostTableImport kHostTableImports[] = {
    {"AcroSupport", 0x60000u, &gAcroSupportVersion, &gAcroSupportHFT},
    {"Core", 0x50000u, &gCoreVersion, &gCoreHFT},
    {"Cos", 0x60000u, &gCosVersion, &gCosHFT},
    {"PDModel", 0x60000u, &gPDModelVersion, &gPDModelHFT},
    {"PDFEditWrite", 0x60000u, &gPDFEditWriteVersion, &gPDFEditWriteHFT},
    {"PDFEditRead", 0x60000u, &gPDFEditReadVersion, &gPDFEditReadHFT},
    {"PDSysFont", 0x40000u, &gPDSysFontVersion, &gPDSysFontHFT},
    {"PagePDEContent", 0x60000u, &gPagePDEContentVersion, &gPagePDEContentHFT},
    {"AcroView", 0x60000u, &gAcroViewVersion, &gAcroViewHFT},
    {"PDSWrite", 0x60000u, &gPDSWriteVersion, &gPDSWriteHFT},
    {"PDSRead", 0x60000u, &gPDSReadVersion, &gPDSReadHFT},
    {"ASExtra", 0x60000u, &gASExtraVersion, &gASExtraHFT},
    {"AcroColorHFT", 0x60000u, &gAcroColorVersion, &gAcroColorHFT},
};
const int kHostTableImportCount = sizeof(kHostTableImports) / sizeof(kHostTableImports[0]);

// Must stay in descending order, since ImportHostTable stops at the first entry below the minimum.
// For Core's 0x50000 it tries 0x50001 and 0x50000 and stops at 0x40005; for a minimum of 0x60000
// it stops at once.
const ASVersion TableVersionFallback[] = {0x50001u, 0x50000u, 0x40005u, 0x40000u, 0x20003u, 0x20002u, 0x20001u};
const int kTableVersionFallbackCount = 7;
static_assert(sizeof(TableVersionFallback) / sizeof(TableVersionFallback[0]) == 7, "fallback list and its count agree");
