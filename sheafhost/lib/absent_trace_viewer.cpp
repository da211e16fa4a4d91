/*
 * While the object lives, the module's FindWindowA import leads to LookUp, which counts searches
 * for the trace viewer's class and answers them with null, and passes others to the original
 * function. LookUp is static, so it finds the object through gCurrent.
 */
#include "sheafhost/lib/absent_trace_viewer.h"

#include <cstring>
#include <stdexcept>

#include "plugin/abi/trace_viewer.h"

namespace sheafhost {
namespace {

AbsentTraceViewer* gCurrent = nullptr;
using FindWindowProc = HWND(WINAPI*)(LPCSTR, LPCSTR);

// A class named by its string, not by an atom.
bool IsTraceViewerClass(LPCSTR windowClass) {
  // An atom is a small number in place of a pointer, so strcmp must not read it.
  return windowClass != nullptr && !IS_INTRESOURCE(windowClass) && std::strcmp(windowClass, kTraceViewerClass) == 0;
}

}  // namespace

AbsentTraceViewer::AbsentTraceViewer(HMODULE module) {
  if (gCurrent != nullptr) throw std::logic_error("one absent trace viewer at a time");
  gCurrent = this;
  if (FindWindowA(kTraceViewerClass, nullptr) == nullptr)
    standIn_ = std::make_unique<ImportStandIn>(module, "USER32.dll", "FindWindowA", reinterpret_cast<void*>(&LookUp));
}

AbsentTraceViewer::~AbsentTraceViewer() {
  standIn_.reset();
  gCurrent = nullptr;
}

HWND WINAPI AbsentTraceViewer::LookUp(LPCSTR windowClass, LPCSTR title) {
  AbsentTraceViewer* self = gCurrent;
  if (self != nullptr && IsTraceViewerClass(windowClass)) {
    ++self->answered_;
    return nullptr;
  }
  auto original = reinterpret_cast<FindWindowProc>(
      self != nullptr && self->standIn_ ? self->standIn_->Original() : reinterpret_cast<void*>(&FindWindowA));
  return original(windowClass, title);
}

}  // namespace sheafhost
