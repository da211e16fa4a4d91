// One function a loaded module imports, answered by another for as long as
// this object lives: its entry in the module's import address table is
// replaced, and put back on every way out.
#pragma once

#include <windows.h>

namespace sheafhost {

class ImportStandIn {
 public:
  // dll as the module names it ("USER32.dll", any case), function by name.
  ImportStandIn(HMODULE module, const char* dll, const char* function, void* standIn);
  ~ImportStandIn();
  ImportStandIn(const ImportStandIn&) = delete;
  ImportStandIn& operator=(const ImportStandIn&) = delete;

  // False when the module does not import the function by that name.
  bool Active() const { return slot_ != nullptr; }
  // The function the module imported (null when not Active).
  void* Original() const { return original_; }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace sheafhost
