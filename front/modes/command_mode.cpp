#include "front/modes/command_mode.h"

#include <iostream>

#include "exchange/printable.h"
#include "front/deliver/job_report_file.h"
#include "front/host/process_group.h"
#include "front/report/host_line.h"
#include "front/run/failure.h"
#include "front/run/stop_guard.h"

namespace sheafcast {

void RunCommand(const Options& o, PreparedRun& run, JobDelivery& delivery, const SignalWatch& signals) {
  using sheafexchange::HostAnswer;
  run.host.mode = sheafexchange::HostMode::Command;
  run.host.answer = o.yes ? HostAnswer::Yes : o.no ? HostAnswer::No : HostAnswer::Person;
  run.host.trace = o.trace;
  // Standard output holds the results: what the host says (the selection,
  // the dialog and its answer, alerts, trace lines) goes to standard error.
  // The jobs' writing is prepared while Wine starts the host and the
  // module chooses (the host is a process: the writers, forked later, still
  // come from a front without other threads).
  const bool writes = !o.dryRun && !o.no;
  RunHost(
      run.HostProgram(), signals, run.HostLimitsNow(),
      [&o](const std::string& line) {
        if (!o.quiet) std::cerr << ShownHostLine(line) << std::endl;
      },
      [&] {
        if (!writes) return;
        // One library call that cannot be asked between its steps and may
        // take seconds on a big manual: the limit and signals end the run
        // (the host's tree first) from a watcher, as while reading. The
        // watcher has ended before any writer is forked.
        const ExitGuard guard(signals, run.Deadline(), run.temp.Path(), [&delivery] {
          KillChildProcessGroups();
          delivery.LeaveFolderAsFound();
        });
        try {
          run.opened.pdf->PrepareWriting();
        } catch (const sheafpdf::PdfError& e) {
          throw Failure(std::string("cannot write ") + e.what());
        }
      });
  delivery.Deliver(ReadJobReport(run.host.jobsOut), std::cout);
}

}  // namespace sheafcast
