// Resource identifiers of the module, shared by the resource script and code.
#pragma once

#define IDD_STARTPRING 104
#define IDI_SHEAFCAST 105
#define IDC_MESSAGE 1000
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDR_MODULE_MANIFEST 2
