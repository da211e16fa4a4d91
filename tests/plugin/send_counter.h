// Counts a module's calls of SendMessageTimeoutA, and how many of them failed
// (timed out), by pointing the module's import of it at a counting forwarder
// for the counter's life. One counter at a time.
#pragma once

#include <windows.h>

#include "sheafhost/lib/import_stand_in.h"

class SendTimeoutCounter {
 public:
  explicit SendTimeoutCounter(HMODULE module);
  ~SendTimeoutCounter();
  SendTimeoutCounter(const SendTimeoutCounter&) = delete;
  SendTimeoutCounter& operator=(const SendTimeoutCounter&) = delete;

  bool Installed() const { return m_patch.Active(); }
  int Calls() const { return gCalls; }
  int Failures() const { return gFailures; }

 private:
  static LRESULT WINAPI Counting(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR);
  sheafhost::ImportStandIn m_patch;
  static void* gOriginal;
  static int gCalls, gFailures;
};

// The module's clock (its import of GetTickCount), running as the real one
// but as far ahead as the test has moved it. One at a time.
class MovableClock {
 public:
  explicit MovableClock(HMODULE module);
  ~MovableClock();
  MovableClock(const MovableClock&) = delete;
  MovableClock& operator=(const MovableClock&) = delete;

  bool Installed() const { return m_patch.Active(); }
  void Advance(DWORD ms) { gAhead += ms; }

 private:
  static DWORD WINAPI Now();
  sheafhost::ImportStandIn m_patch;
  static DWORD gAhead;
  static void* gReal;
};
