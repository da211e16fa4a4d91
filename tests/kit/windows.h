// Small things the tests and the benchmark need of Windows: plain windows
// standing for another program's, a message loop.
#pragma once

#include <windows.h>

#include <functional>

namespace sheafkit {

// A plain top-level window of its own class, as another program's window would be.
HWND CreatePlainWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height);

// Runs a message loop for about `ms` milliseconds.
void PumpMessages(DWORD ms);

// Handles the messages already queued, without waiting for more.
void PumpPending();

// Runs a message loop until `done` answers true or `ms` milliseconds have
// passed; answers `done` at the end.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000);

}  // namespace sheafkit
