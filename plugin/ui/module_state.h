#pragma once

#include <windows.h>

// For as long as it lives, dialog work runs in the module's own activation
// context (made from its manifest), whatever context the host had active.
class ModuleStateScope {
 public:
  ModuleStateScope();
  ~ModuleStateScope();
  ModuleStateScope(const ModuleStateScope&) = delete;
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  ULONG_PTR m_cookie = 0;
  bool m_active = false;
};
