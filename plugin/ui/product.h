// The maker's and the product's wording, one place for every text that names
// them: the dialog, the version block and the About alert. Plain macros, so
// that the resource compiler reads them too. The dialog's title, which a host
// looks for, is in abi/dialog_ids.h.
#pragma once

#include "sheafcast_version.h"

#define SHEAFCAST_MAKER "Orlenta"
#define SHEAFCAST_SHORT_NAME "Sheafcast"
#define SHEAFCAST_PRODUCT_NAME " Sheafcast"
#define SHEAFCAST_COPYRIGHT "Copyright (C) 2026 Orlenta"
#define SHEAFCAST_PRODUCT_URL "sheafcast.test"
#define SHEAFCAST_MAKER_URL "www.orlenta.example"
