// Counts a module's calls of SendMessageTimeoutA, and how many of them failed
// (timed out), by pointing the module's import of it at a counting forwarder
// for the counter's life. One counter at a time.
#pragma once

#include <windows.h>

class SendTimeoutCounter {
 public:
  explicit SendTimeoutCounter(HMODULE module);
  ~SendTimeoutCounter();
  SendTimeoutCounter(const SendTimeoutCounter&) = delete;
  SendTimeoutCounter& operator=(const SendTimeoutCounter&) = delete;

  bool Installed() const { return m_slot != nullptr; }
  int Calls() const { return gCalls; }
  int Failures() const { return gFailures; }

 private:
  static LRESULT WINAPI Counting(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR);
  static void Point(void** slot, void* to);
  void** m_slot = nullptr;
  static void* gOriginal;
  static int gCalls, gFailures;
};
