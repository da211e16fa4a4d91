// The plug-in's calls into the host: one typed wrapper per operation of
// abi/host_abi.h, each through the table handle that loading recorded
// (host_tables.cpp). The plug-in's code calls the host through these only;
// a host, which answers the calls, has no use for this file.
#pragma once

#include "abi/host_abi.h"

extern HFT gCoreHFT;
extern HFT gAcroSupportHFT;
extern HFT gAcroViewHFT;
extern HFT gPDModelHFT;

#define HOST_CORE_WRAPPER(sel, result, name, params, args) \
  inline result name params { return reinterpret_cast<name##_Proc>(gCoreHFT[sel]) args; }
#define HOST_ACROSUPPORT_WRAPPER(sel, result, name, params, args) \
  inline result name params { return reinterpret_cast<name##_Proc>(gAcroSupportHFT[sel]) args; }
#define HOST_ACROVIEW_WRAPPER(sel, result, name, params, args) \
  inline result name params { return reinterpret_cast<name##_Proc>(gAcroViewHFT[sel]) args; }
#define HOST_PDMODEL_WRAPPER(sel, result, name, params, args) \
  inline result name params { return reinterpret_cast<name##_Proc>(gPDModelHFT[sel]) args; }

HOST_CORE_OPS(HOST_CORE_WRAPPER)
HOST_ACROSUPPORT_OPS(HOST_ACROSUPPORT_WRAPPER)
HOST_ACROVIEW_OPS(HOST_ACROVIEW_WRAPPER)
HOST_PDMODEL_OPS(HOST_PDMODEL_WRAPPER)

#undef HOST_CORE_WRAPPER
#undef HOST_ACROSUPPORT_WRAPPER
#undef HOST_ACROVIEW_WRAPPER
#undef HOST_PDMODEL_WRAPPER
