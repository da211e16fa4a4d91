/*
 * Puts LookUp in place of the module's FindWindowA import. A question for the trace viewer's class
 * without a title is answered from a walk over the top-level windows; other look-ups go on to the
 * function replaced. LookUp gets no object argument, so it finds the living one through gCurrent.
 */
#include "sheafhost/lib/runs_trace_viewer.h"

#include <cstring>
#include <stdexcept>

#include "plugin/abi/trace_viewer.h"

namespace sheafhost {
namespace {

RunsTraceViewer* gCurrent = nullptr;
using FindWindowProc = HWND(WINAPI*)(LPCSTR, LPCSTR);

DWORD RunOf(HWND viewer) { return DWORD(reinterpret_cast<uintptr_t>(GetPropA(viewer, kRunViewerProperty))); }

}  // namespace

bool IsTraceViewerClass(LPCSTR windowClass) {
  // An atom is a small number in a pointer's place, which strcmp would read as an address.
  return windowClass != nullptr && !IS_INTRESOURCE(windowClass) && std::strcmp(windowClass, kTraceViewerClass) == 0;
}

HWND FindRunsTraceViewer() {
  const DWORD self = GetCurrentProcessId();
  HWND byHand = nullptr;
  for (HWND w = FindWindowExA(nullptr, nullptr, kTraceViewerClass, nullptr); w != nullptr;
       w = FindWindowExA(nullptr, w, kTraceViewerClass, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == self) return w;
    const DWORD run = RunOf(w);
    if (run == self) return w;
    // Only remembered: a viewer of this run may still follow in the walk.
    if (run == kAnyRun && byHand == nullptr) byHand = w;
  }
  return byHand;
}

RunsTraceViewer::RunsTraceViewer(HMODULE module)
    : standIn_(module, "USER32.dll", "FindWindowA", reinterpret_cast<void*>(&LookUp)) {
  if (gCurrent != nullptr) throw std::logic_error("one run's trace viewer at a time");
  gCurrent = this;
}

RunsTraceViewer::~RunsTraceViewer() { gCurrent = nullptr; }

HWND WINAPI RunsTraceViewer::LookUp(LPCSTR windowClass, LPCSTR title) {
  if (IsTraceViewerClass(windowClass) && title == nullptr) return FindRunsTraceViewer();
  RunsTraceViewer* self = gCurrent;
  auto original = reinterpret_cast<FindWindowProc>(
      self != nullptr && self->standIn_.Active() ? self->standIn_.Original() : reinterpret_cast<void*>(&FindWindowA));
  return original(windowClass, title);
}

}  // namespace sheafhost
