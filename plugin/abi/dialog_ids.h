// The confirmation dialog as a host finds, reads and answers it: its title,
// the template, and the static control holding its message. Its buttons are
// the standard IDOK and IDCANCEL. Plain macros, so that the resource
// compiler reads them too.
#pragma once

#define SHEAFCAST_DIALOG_TITLE "Orlenta Printing Bookmarked Pages Tool"
#define IDD_STARTPRING 104
#define IDC_MESSAGE 1000
