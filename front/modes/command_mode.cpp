#include "front/modes/command_mode.h"

#include <iostream>

#include "exchange/printable.h"
#include "front/deliver/job_report_file.h"
#include "front/report/host_line.h"

namespace sheafcast {

void RunCommand(const Options& o, PreparedRun& run, JobDelivery& delivery, const SignalWatch& signals) {
  using sheafexchange::HostAnswer;
  run.host.mode = sheafexchange::HostMode::Command;
  run.host.answer = o.yes ? HostAnswer::Yes : o.no ? HostAnswer::No : HostAnswer::Person;
  run.host.trace = o.trace;
  // Standard output holds the results: what the host says (the selection,
  // the dialog and its answer, alerts, trace lines) goes to standard error.
  RunHost(run.HostProgram(), signals, run.HostLimitsNow(), [&o](const std::string& line) {
    if (!o.quiet) std::cerr << ShownHostLine(line) << std::endl;
  });
  delivery.Deliver(ReadJobReport(run.host.jobsOut), std::cout);
}

}  // namespace sheafcast
