// The ids of the host program's resources (sheafhost.rc), shared by the
// script and the code that loads them.
#pragma once

#define IDI_SHEAFHOST 1
