// The job report of one print command (exchange/document_description.h),
// built in one place for the host program and the viewer window alike, from
// what the command really did: the print jobs as the viewer recorded them
// (pages, print parameters, the bookmark whose turn printed each), the
// alerts, and the confirmation dialog with the button that answered it.
#pragma once

#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafhost {

// The confirmation dialog as one command met it.
struct DialogSeen {
  bool shown = false;
  std::string text;  // its message
  int answer = 0;    // the button that closed it: IDOK or IDCANCEL; 0 while open or when none showed
};

// "OK", "Cancel" or "none", as the report names the answer.
std::string AnswerName(const DialogSeen& dialog);

// cancelled: the person stopped the command; the report then holds no job.
sheafexchange::JobReport BuildJobReport(const std::vector<PrintJob>& jobs, const std::vector<std::string>& alerts,
                                        const DialogSeen& dialog, bool cancelled = false);

// Writes `text` to `path` whole or not at all (through a file beside it, renamed into place).
bool WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace sheafhost
