// Resource identifiers of the module, shared by the resource script and code.
#pragma once

#include "abi/dialog_ids.h"

#define IDI_SHEAFCAST 105
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDR_MODULE_MANIFEST 2
