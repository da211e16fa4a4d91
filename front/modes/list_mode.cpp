#include "front/modes/list_mode.h"

#include <iostream>
#include <stdexcept>

#include "front/deliver/job_report_file.h"
#include "front/report/json_output.h"
#include "front/report/listing.h"
#include "front/run/failure.h"

namespace sheafcast {

// A listing needs only the document's description; the parsed document is
// left to the exit (LeaveToTheExit), never taken apart.
void RunList(const Options& o, PreparedRun& run, const SignalWatch& signals) {
  run.host.mode = sheafexchange::HostMode::Alone;
  RunHost(run.HostProgram(), signals, run.HostLimitsNow(), [](const std::string&) {});
  const std::vector<sheafexchange::AloneRange> alone = ReadJobReport(run.host.jobsOut).alone;
  const sheafexchange::DocumentDescription& document = run.opened.description;
  if (!o.json) {
    PrintListing(std::cout, o.pdf, document, alone, run.chosen, run.opened.printingAllowed);
    return;
  }
  try {
    std::cout << DumpJson(ListingJson(MakeListing(o.pdf, document, alone, run.chosen, run.opened.printingAllowed)));
  } catch (const std::invalid_argument& e) {
    throw Failure(std::string("the host's job report: ") + e.what());
  }
}

}  // namespace sheafcast
