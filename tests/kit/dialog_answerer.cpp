/*
 * A thread timer looks for a visible dialog among this thread's windows and hands each handle to
 * the handler once. The callback reaches its object through one static pointer, so only one
 * answerer may live at a time.
 */
#include "tests/kit/dialog_answerer.h"

#include <cstring>

namespace sheafkit {

static DialogAnswerer* gAnswerer = nullptr;

DialogAnswerer::DialogAnswerer(Handler handler, UINT intervalMs) : m_handler(std::move(handler)) {
  gAnswerer = this;
  m_timer = SetTimer(nullptr, 0, intervalMs, OnTimer);
}

DialogAnswerer::~DialogAnswerer() {
  KillTimer(nullptr, m_timer);
  gAnswerer = nullptr;
}

static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  DialogAnswerer* self = gAnswerer;
  if (self == nullptr) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr || self->m_seen.count(dialog)) return;
  // Recorded first, so a tick during a message loop in the handler cannot answer the dialog twice.
  self->m_seen.insert(dialog);
  self->m_handler(dialog);
}

}  // namespace sheafkit
