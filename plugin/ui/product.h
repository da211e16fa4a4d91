// The maker's and the product's wording, one place for every text that names
// them: the dialog, the version block and the About alert. Plain macros, so
// that the resource compiler reads them too.
#pragma once

#include "sheafcast_version.h"

#define SHEAFCAST_MAKER "Orlenta"
#define SHEAFCAST_SHORT_NAME "Sheafcast"
#define SHEAFCAST_PRODUCT_NAME " Sheafcast"
#define SHEAFCAST_COPYRIGHT "Copyright (C) 2026 Orlenta"
#define SHEAFCAST_PRODUCT_URL "sheafcast.test"
#define SHEAFCAST_MAKER_URL "www.orlenta.example"
#define SHEAFCAST_DIALOG_TITLE "Orlenta Printing Bookmarked Pages Tool"
