// What the module's print command would print, found without a trace of it:
// the command runs with its confirmation answered OK before any window of it
// is made, its jobs and alerts go to a list of their own (never the record,
// never the observers), its trace lines reach no trace viewer, and the view
// is put back where it was. The module and its dialog are as they are.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/host.h"

namespace sheafhost {

struct Preview {
  std::vector<PrintJob> jobs;
  std::vector<std::string> alerts;
};

// The current selection's preview; none for an empty selection, or when the
// command cannot be run out of sight (the item is disabled, or the module
// does not ask for its dialog through DialogBoxParamA). `module`: the loaded
// module's handle.
std::optional<Preview> RunPreview(Host& host, HMODULE module);

// The pages a bookmark selected alone prints, from the jobs its command
// printed: from the first job's first page to the last job's last; {-1, -1}
// for none. The --alone listing and the window's previews both read it so.
inline sheafexchange::AloneRange AloneRangeOf(const PrintJob* first, const PrintJob* last) {
  if (first == nullptr || last == nullptr) return {};
  return {first->first, last->last};
}

// What `bookmark` prints selected alone, from the view the document opened
// with, as the host's --alone listing finds it; the selection and the view
// are put back. {-1, -1} when it prints nothing or cannot be run unseen.
sheafexchange::AloneRange PreviewAlone(Host& host, HMODULE module, int bookmark);

}  // namespace sheafhost
