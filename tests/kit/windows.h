// Small things the tests, the benchmark and sheafhost.exe all need of Windows:
// files beside the running program, plain windows, a message loop.
#pragma once

#include <windows.h>

#include <string>

namespace sheafkit {

// Path of a file in the folder of the running program (the module, the
// trace viewer, the host program and the tests all land in one folder).
std::string BesideThisProgram(const std::string& file);
// The built module, beside the running program.
inline std::string ModulePath() { return BesideThisProgram("Sheafcast.api"); }

// A plain top-level window of its own class, as another program's window would be.
HWND CreatePlainWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                       int height);

// Runs a message loop for about `ms` milliseconds.
void PumpMessages(DWORD ms);

}  // namespace sheafkit
