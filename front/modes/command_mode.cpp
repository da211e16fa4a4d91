#include "front/modes/command_mode.h"

#include <iostream>

#include "exchange/printable.h"
#include "front/deliver/job_report_file.h"

namespace sheafcast {

void RunCommand(const Options& o, PreparedRun& run, JobDelivery& delivery, const SignalWatch& signals) {
  using sheafexchange::HostAnswer;
  run.host.mode = sheafexchange::HostMode::Command;
  run.host.answer = o.yes ? HostAnswer::Yes : o.no ? HostAnswer::No : HostAnswer::Person;
  run.host.trace = o.trace;
  // With --json standard output holds the one JSON document: what the host
  // says (the selection, the dialog, alerts, trace lines) goes to standard error.
  std::ostream& hostLines = o.json ? std::cerr : std::cout;
  RunHost(run.HostProgram(), signals, run.HostLimitsNow(),
          [&hostLines](const std::string& line) { hostLines << sheafexchange::Printable(line) << std::endl; });
  delivery.Deliver(ReadJobReport(run.host.jobsOut), std::cout);
}

}  // namespace sheafcast
