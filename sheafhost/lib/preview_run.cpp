#include "sheafhost/lib/preview_run.h"

#include <cstring>
#include <stdexcept>

#include "plugin/abi/menu_names.h"
#include "plugin/abi/trace_viewer.h"
#include "sheafhost/lib/import_stand_in.h"
#include "sheafhost/lib/unseen_confirmation.h"

namespace sheafhost {
namespace {

// While it lives, the module finds no trace viewer, so its lines go nowhere.
class TraceUnseen {
 public:
  explicit TraceUnseen(HMODULE module)
      : standIn_(module, "USER32.dll", "FindWindowA", reinterpret_cast<void*>(&Find)) {
    if (gCurrent != nullptr) throw std::logic_error("one unseen trace at a time");
    gCurrent = this;
  }
  ~TraceUnseen() { gCurrent = nullptr; }
  TraceUnseen(const TraceUnseen&) = delete;
  TraceUnseen& operator=(const TraceUnseen&) = delete;

 private:
  using FindWindowProc = HWND(WINAPI*)(LPCSTR, LPCSTR);
  static HWND WINAPI Find(LPCSTR cls, LPCSTR title) {
    const bool named = cls != nullptr && HIWORD(reinterpret_cast<ULONG_PTR>(cls)) != 0;  // not an atom
    if (named && std::strcmp(cls, kTraceViewerClass) == 0) return nullptr;
    auto original = reinterpret_cast<FindWindowProc>(gCurrent != nullptr ? gCurrent->standIn_.Original()
                                                                          : reinterpret_cast<void*>(&FindWindowA));
    return original(cls, title);
  }

  static TraceUnseen* gCurrent;
  ImportStandIn standIn_;
};
TraceUnseen* TraceUnseen::gCurrent = nullptr;

// Puts the view (and the selection) back, and the output where it went, on every way out.
class Restored {
 public:
  Restored(ViewerModel& viewer, ViewerModel::Diverted* into)
      : viewer_(viewer), page_(viewer.CurrentPage()), selection_(viewer.Selection()) {
    viewer_.DivertOutput(into);
  }
  ~Restored() {
    viewer_.DivertOutput(nullptr);
    viewer_.SetCurrentPage(page_);
    viewer_.Select(selection_);
  }
  Restored(const Restored&) = delete;
  Restored& operator=(const Restored&) = delete;

 private:
  ViewerModel& viewer_;
  ASInt32 page_;
  std::vector<int> selection_;
};

std::optional<Preview> RunUnseen(Host& host, HMODULE module, const std::vector<int>& selection, bool alone) {
  if (selection.empty() || module == nullptr) return std::nullopt;
  ViewerModel::Diverted diverted;
  {
    Restored restored(host.Viewer(), &diverted);
    // Previews come at every settled selection: the record of calls only counts them, as for the listing.
    struct Unrecorded {
      bool& recording;
      const bool was = recording;
      ~Unrecorded() { recording = was; }
    } unrecorded{host.Switches().recording};
    unrecorded.recording = false;
    UnseenConfirmation unseen(module);
    if (!unseen.Active()) return std::nullopt;
    TraceUnseen noTrace(module);
    host.Viewer().Select(selection);
    if (alone) host.Viewer().SetCurrentPage(0);
    // Alone, as the listing runs it: unasked. Else as a person chooses it.
    if (!(alone ? host.Execute(kPrintItemName) : host.Choose(kPrintItemName))) return std::nullopt;
  }
  return Preview{std::move(diverted.jobs), std::move(diverted.alerts)};
}

}  // namespace

std::optional<Preview> RunPreview(Host& host, HMODULE module) {
  return RunUnseen(host, module, host.Viewer().Selection(), false);
}

sheafexchange::AloneRange PreviewAlone(Host& host, HMODULE module, int bookmark) {
  const std::optional<Preview> p = RunUnseen(host, module, {bookmark}, true);
  if (!p || p->jobs.empty()) return {};
  return {p->jobs.front().first, p->jobs.back().last};
}

}  // namespace sheafhost
