/*
 * Finds a function's slot in a loaded module's import table by walking the PE headers in memory,
 * then swaps the pointer there. The constructor keeps the slot and its old value only once the
 * swap has worked, and the destructor uses them to undo it.
 */
#include "sheafhost/lib/import_stand_in.h"

#include <cstring>

namespace sheafhost {
namespace {

template <typename T>
T* At(HMODULE module, DWORD rva) {
  // An HMODULE is the address the image is mapped at, and the header fields are offsets from it.
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}

// The module's import address table entry for dll!function, null when none.
void** FindSlot(HMODULE module, const char* dll, const char* function) {
  if (module == nullptr) return nullptr;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = At<const IMAGE_NT_HEADERS>(module, DWORD(dos->e_lfanew));
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* d = At<const IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); d->Name != 0; ++d) {
    if (_stricmp(At<const char>(module, d->Name), dll) != 0) continue;
    // Loading overwrites the FirstThunk array with function addresses, so names are read from
    // OriginalFirstThunk when there is one.
    const DWORD names = d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk;
    auto* name = At<const IMAGE_THUNK_DATA>(module, names);
    auto* slot = At<IMAGE_THUNK_DATA>(module, d->FirstThunk);
    // The two arrays run in parallel: the entry that holds the name has the same index as the slot
    // that holds the address.
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* byName = At<const IMAGE_IMPORT_BY_NAME>(module, DWORD(name->u1.AddressOfData));
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slot->u1.Function);
    }
  }
  return nullptr;
}

bool Write(void** slot, void* value) {
  DWORD was = 0;
  // Import tables may sit in read-only pages, so the page is made writable for the store and then
  // given its former protection again.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) return false;
  *slot = value;
  DWORD ignored = 0;
  VirtualProtect(slot, sizeof *slot, was, &ignored);
  return true;
}

}  // namespace

ImportStandIn::ImportStandIn(HMODULE module, const char* dll, const char* function, void* standIn) {
  void** slot = FindSlot(module, dll, function);
  if (slot == nullptr) return;
  void* original = *slot;
  // On failure slot_ stays null, so Active() is false and the destructor writes nothing.
  if (!Write(slot, standIn)) return;
  slot_ = slot;
  original_ = original;
}

ImportStandIn::~ImportStandIn() {
  if (slot_ != nullptr) Write(slot_, original_);
}

}  // namespace sheafhost
