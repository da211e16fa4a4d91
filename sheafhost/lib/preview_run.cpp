#include "sheafhost/lib/preview_run.h"

#include <stdexcept>

#include "plugin/abi/menu_names.h"
#include "sheafhost/lib/hidden_trace_viewer.h"
#include "sheafhost/lib/unseen_confirmation.h"

namespace sheafhost {
namespace {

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
    const HiddenTraceViewer noTrace(module, HiddenTraceViewer::When::Always);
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
  return AloneRangeOf(&p->jobs.front(), &p->jobs.back());
}

}  // namespace sheafhost
