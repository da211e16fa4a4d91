/*
 * Condenses one command's jobs, alerts and dialog into a JobReport, and writes text to disk by way
 * of a temporary file.
 */
#include "sheafhost/lib/job_report.h"

#include <windows.h>

#include <cstdio>

namespace sheafhost {

std::string AnswerName(const DialogSeen& dialog) {
  if (dialog.answer == IDOK) return "OK";
  if (dialog.answer == IDCANCEL) return "Cancel";
  return "none";
}

sheafexchange::JobReport BuildJobReport(const std::vector<PrintJob>& jobs, const std::vector<std::string>& alerts,
                                        const DialogSeen& dialog, bool cancelled) {
  sheafexchange::JobReport report;
  report.cancelled = cancelled;
  // Cancelling drops only the jobs; alerts, dialog text and answer are still reported.
  if (!cancelled)
    for (const PrintJob& j : jobs)
      report.jobs.push_back({j.first, j.last, j.psLevel, j.binaryOK, j.shrinkToFit, j.bookmark});
  report.alerts = alerts;
  report.dialog = dialog.shown ? dialog.text : "";
  report.answer = AnswerName(dialog);
  return report;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered bytes may be written only at fclose, so its result counts as well; the file must also
  // be closed before it can be renamed or deleted.
  const bool closed = std::fclose(out) == 0;
  // Until the rename succeeds, a file already at path keeps its old content.
  if (written && closed && MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileA(part.c_str());
  return false;
}

}  // namespace sheafhost
