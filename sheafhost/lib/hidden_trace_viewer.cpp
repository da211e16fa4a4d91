/*
 * Redirects the module's FindWindowA import to LookUp, which answers null for the trace viewer's
 * class, counts that answer, and passes other look-ups on. LookUp has the plain API signature with
 * no room for a context, so it finds its object through gCurrent, which limits the class to one
 * live instance.
 */
#include "sheafhost/lib/hidden_trace_viewer.h"

#include <cstring>
#include <stdexcept>

#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/runs_trace_viewer.h"

namespace sheafhost {
namespace {

HiddenTraceViewer* gCurrent = nullptr;
using FindWindowProc = HWND(WINAPI*)(LPCSTR, LPCSTR);

}  // namespace

HiddenTraceViewer::HiddenTraceViewer(HMODULE module, When when) {
  if (gCurrent != nullptr) throw std::logic_error("one hidden trace viewer at a time");
  gCurrent = this;
  if (when == When::Always || FindRunsTraceViewer() == nullptr)
    standIn_ = std::make_unique<ImportStandIn>(module, "USER32.dll", "FindWindowA", reinterpret_cast<void*>(&LookUp));
}

HiddenTraceViewer::~HiddenTraceViewer() {
  // The import is put back while gCurrent is still set, so the redirected entry never outlives the
  // object it serves.
  standIn_.reset();
  gCurrent = nullptr;
}

HWND WINAPI HiddenTraceViewer::LookUp(LPCSTR windowClass, LPCSTR title) {
  HiddenTraceViewer* self = gCurrent;
  if (self != nullptr && IsTraceViewerClass(windowClass)) {
    ++self->answered_;
    return nullptr;
  }
  auto original = reinterpret_cast<FindWindowProc>(
      self != nullptr && self->standIn_ ? self->standIn_->Original() : reinterpret_cast<void*>(&FindWindowA));
  return original(windowClass, title);
}

}  // namespace sheafhost
