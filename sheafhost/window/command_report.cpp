/*
 * Writes each finished command's report, announces it, and words the result for the status bar.
 * Report comes first and counts the command's jobs; Delivered follows once an answer about them is
 * in, and counts what was written. Both keep totals for the session and mention one only when it
 * differs from the latest figure.
 */
#include "sheafhost/window/command_report.h"

#include <cstdio>

#include "exchange/document_description.h"
#include "exchange/host_invocation.h"
#include "exchange/job_lines.h"

namespace sheafwindow {

namespace {
constexpr char kCancelledStatus[] = "Cancelled: nothing written";

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }
}  // namespace

CommandReport::CommandReport(std::string jobsOut, std::string jobsWhere, Say say)
    : m_jobsOut(std::move(jobsOut)), m_jobsWhere(std::move(jobsWhere)), m_say(std::move(say)) {}

std::string CommandReport::Report(const CommandRecord& command) {
  const int n = ++m_commands;
  const sheafexchange::JobReport report =
      sheafhost::BuildJobReport(command.jobs, command.alerts, command.dialog, command.cancelled);
  const int jobs = int(report.jobs.size());
  m_jobsInAll += jobs;

  // The file is written before the line is said, so whoever reads the line finds a whole report. A
  // failed write returns early: no line goes out and m_answered stays false.
  const std::string path = sheafexchange::CommandReportPath(m_jobsOut, n);
  m_answered = false;
  if (!path.empty() && !sheafhost::WriteWholeFile(path, sheafexchange::ToJson(report))) {
    std::fprintf(stderr, "%scannot write %s\n", sheafexchange::kHostLinePrefix, path.c_str());
    return "Cannot write " + path;
  }
  if (m_say) m_say(sheafexchange::JobsLine(jobs, path));
  m_answered = !path.empty();
  if (command.cancelled) return kCancelledStatus;
  std::string status = jobs == 0 ? std::string("No jobs") : Plural(jobs, "job", "jobs");
  if (jobs > 0 && !m_jobsWhere.empty()) status += " to " + m_jobsWhere;
  // A first command with 2 jobs shows no total; a second with 3 adds "(5 this session)".
  if (m_jobsInAll != jobs) status += " (" + std::to_string(m_jobsInAll) + " this session)";
  return status;
}

std::string CommandReport::Delivered(const sheafexchange::DeliveryAnswer& answer) {
  if (answer.kind != sheafexchange::DeliveryAnswer::Written) return answer.text;
  m_deliveredInAll += answer.done;
  if (m_deliveredInAll == answer.done) return answer.text;
  return answer.text + " (" + std::to_string(m_deliveredInAll) + " this session)";
}

}  // namespace sheafwindow
