// The module's application object: it knows the module's instance (whose
// resources the dialog is made from) and owns the module's activation context.
#pragma once

#include <windows.h>

class CSheafcastApp {
 public:
  CSheafcastApp() = default;
  ~CSheafcastApp();
  CSheafcastApp(const CSheafcastApp&) = delete;
  CSheafcastApp& operator=(const CSheafcastApp&) = delete;

  // The module whose resources the dialog uses; set when the module is mapped.
  HINSTANCE m_hInstance = nullptr;

  // The activation context made from the module's manifest, made on first
  // use (not while the loader lock is held); INVALID_HANDLE_VALUE when none.
  HANDLE ActivationContext();

 private:
  HANDLE m_actCtx = INVALID_HANDLE_VALUE;
  bool m_actCtxTried = false;
};

extern CSheafcastApp theApp;
