#include "send_counter.h"

#include <cstring>

void* SendTimeoutCounter::gOriginal = nullptr;
int SendTimeoutCounter::gCalls = 0;
int SendTimeoutCounter::gFailures = 0;

SendTimeoutCounter::SendTimeoutCounter(HMODULE module) {
  gCalls = gFailures = 0;
  void* target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SendMessageTimeoutA"));
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (target == nullptr || dir.VirtualAddress == 0) return;
  // The import address table holds the bound addresses: find the one of SendMessageTimeoutA.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d)
    for (auto* slot = reinterpret_cast<void**>(base + d->FirstThunk); *slot != nullptr; ++slot)
      if (*slot == target) {
        gOriginal = target;
        m_slot = slot;
        Point(slot, reinterpret_cast<void*>(&Counting));
        return;
      }
}

SendTimeoutCounter::~SendTimeoutCounter() {
  if (m_slot != nullptr) Point(m_slot, gOriginal);
}

void SendTimeoutCounter::Point(void** slot, void* to) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = to;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

LRESULT WINAPI SendTimeoutCounter::Counting(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT timeout,
                                            PDWORD_PTR result) {
  ++gCalls;
  const LRESULT r = reinterpret_cast<decltype(&SendMessageTimeoutA)>(gOriginal)(w, m, wp, lp, flags, timeout, result);
  if (r == 0) ++gFailures;
  return r;
}
