/*
 * Records the module's instance when the DLL is attached and builds one activation context from
 * its manifest on demand, released with theApp.
 */
#include "ui/app.h"

#include "ui/resource.h"

CSheafcastApp theApp;

CSheafcastApp::~CSheafcastApp() {
  if (m_actCtx != INVALID_HANDLE_VALUE) ReleaseActCtx(m_actCtx);
}

HANDLE CSheafcastApp::ActivationContext() {
  if (m_actCtxTried) return m_actCtx;
  // Set before the attempt, so a failure is not retried.
  m_actCtxTried = true;
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(m_hInstance, path, sizeof path);
  // A result that fills the buffer means a truncated path.
  if (n == 0 || n >= sizeof path) return m_actCtx;
  ACTCTXA ctx = {};
  ctx.cbSize = sizeof ctx;
  ctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  ctx.lpSource = path;
  ctx.hModule = m_hInstance;
  ctx.lpResourceName = MAKEINTRESOURCEA(IDR_MODULE_MANIFEST);
  m_actCtx = CreateActCtxA(&ctx);
  return m_actCtx;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    theApp.m_hInstance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
