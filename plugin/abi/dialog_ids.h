// The confirmation dialog's identifiers, as a host reads and answers it: the
// template, and the static control holding its message. Its buttons are the
// standard IDOK and IDCANCEL.
#pragma once

#define IDD_STARTPRING 104
#define IDC_MESSAGE 1000
