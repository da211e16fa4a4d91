/*
 * Each class points one import of the given module at its own static function, which calls the
 * real one through the address saved at construction. The state is static because such a function
 * gets no object, so a second instance would reset the first one's.
 */
#include "send_counter.h"

void* SendTimeoutCounter::gOriginal = nullptr;
int SendTimeoutCounter::gCalls = 0;
int SendTimeoutCounter::gFailures = 0;

SendTimeoutCounter::SendTimeoutCounter(HMODULE module)
    : m_patch(module, "user32.dll", "SendMessageTimeoutA", reinterpret_cast<void*>(&Counting)) {
  gOriginal = m_patch.Original();
  gCalls = gFailures = 0;
}

SendTimeoutCounter::~SendTimeoutCounter() = default;

LRESULT WINAPI SendTimeoutCounter::Counting(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT timeout,
                                            PDWORD_PTR result) {
  ++gCalls;
  const LRESULT r = reinterpret_cast<decltype(&SendMessageTimeoutA)>(gOriginal)(w, m, wp, lp, flags, timeout, result);
  // SendMessageTimeoutA returns zero for a failure or a timeout; the module still gets that result
  // unchanged.
  if (r == 0) ++gFailures;
  return r;
}

DWORD MovableClock::gAhead = 0;
void* MovableClock::gReal = nullptr;

MovableClock::MovableClock(HMODULE module)
    : m_patch(module, "kernel32.dll", "GetTickCount", reinterpret_cast<void*>(&Now)) {
  gReal = m_patch.Original();
  gAhead = 0;
}

MovableClock::~MovableClock() = default;

// The real clock through the address saved, not through the import now patched.
DWORD WINAPI MovableClock::Now() { return reinterpret_cast<decltype(&GetTickCount)>(gReal)() + gAhead; }
