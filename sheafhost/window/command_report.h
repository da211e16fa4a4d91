// Reports each command of the window to the front as soon as it returns:
// its job report written whole to the command's file, then the "jobs N FILE"
// line (exchange/job_lines.h); and says it in a line for the status bar.
#pragma once

#include <functional>
#include <string>

#include "exchange/delivery_answers.h"
#include "sheafhost/window/command_recorder.h"

namespace sheafwindow {

class CommandReport {
 public:
  using Say = std::function<void(const std::string& line)>;
  // jobsOut: the report files' pattern (may be empty); jobsWhere: where the
  // jobs end up, as the status bar says it.
  CommandReport(std::string jobsOut, std::string jobsWhere, Say say);

  // Reports a command that is worth it; answers the status bar's text.
  std::string Report(const CommandRecord& command);
  int Reported() const { return m_commands; }
  // Whether the last command's report reached the front (a file named in its line).
  bool Answered() const { return m_answered; }
  // The status bar's text once the front has answered for the last command's jobs.
  std::string Delivered(const sheafexchange::DeliveryAnswer& answer);
  // Where the jobs of later commands go (File > Print Setup...).
  void SetJobsWhere(std::string jobsWhere) { m_jobsWhere = std::move(jobsWhere); }

 private:
  std::string m_jobsOut, m_jobsWhere;
  Say m_say;
  int m_commands = 0;
  int m_jobsInAll = 0;
  int m_deliveredInAll = 0;
  bool m_answered = false;
};

}  // namespace sheafwindow
