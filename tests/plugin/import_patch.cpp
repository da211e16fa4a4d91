/*
 * Walks a loaded module's import descriptors to the slot holding the address that GetProcAddress
 * gives, and swaps in the replacement. The destructor writes the old pointer back through the same
 * slot, so the module must stay loaded until then.
 */
#include "import_patch.h"

ImportPatch::ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement) {
  void* target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(dll), function));
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (target == nullptr || dir.VirtualAddress == 0) return;
  // The import address table holds the bound addresses: find the function's.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d)
    for (auto* slot = reinterpret_cast<void**>(base + d->FirstThunk); *slot != nullptr; ++slot)
      if (*slot == target) {
        m_original = target;
        m_slot = slot;
        Point(slot, replacement);
        return;
      }
}

ImportPatch::~ImportPatch() {
  if (m_slot != nullptr) Point(m_slot, m_original);
}

void ImportPatch::Point(void** slot, void* to) {
  DWORD old = 0;
  // The slot may lie in a read-only page, so it is made writable for this one store.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = to;
  VirtualProtect(slot, sizeof *slot, old, &old);
}
