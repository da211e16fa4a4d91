// Points one import of a module (its import address table's slot for a
// function of another DLL) at a replacement for the patch's life: how the
// tests count the module's calls or give it another clock without changing it.
#pragma once

#include <windows.h>

class ImportPatch {
 public:
  ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  bool Installed() const { return m_slot != nullptr; }
  void* Original() const { return m_original; }

 private:
  static void Point(void** slot, void* to);
  void** m_slot = nullptr;
  void* m_original = nullptr;
};
