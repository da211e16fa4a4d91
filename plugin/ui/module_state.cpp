/*
 * Activates theApp's context on construction and deactivates it on destruction only if that
 * succeeded.
 */
#include "ui/module_state.h"

#include "ui/app.h"

ModuleStateScope::ModuleStateScope() {
  HANDLE ctx = theApp.ActivationContext();
  if (ctx != INVALID_HANDLE_VALUE) m_active = ActivateActCtx(ctx, &m_cookie) != FALSE;
}

ModuleStateScope::~ModuleStateScope() {
  if (m_active) DeactivateActCtx(0, m_cookie);
}
