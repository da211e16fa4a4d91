#include "front/modes/list_mode.h"

#include <iostream>
#include <stdexcept>
#include <thread>

#include "front/deliver/job_report_file.h"
#include "front/run/failure.h"
#include "front/report/json_output.h"
#include "front/report/listing.h"

namespace sheafcast {
namespace {

// Frees the parsed document on a thread of its own while the host works: a
// listing needs only its description, and taking a big manual's object graph
// apart costs about a third of reading it.
class FreedMeanwhile {
 public:
  explicit FreedMeanwhile(std::unique_ptr<sheafpdf::PdfDocument> pdf)
      : thread_([pdf = std::move(pdf)]() mutable { pdf.reset(); }) {}
  ~FreedMeanwhile() { thread_.join(); }
  FreedMeanwhile(const FreedMeanwhile&) = delete;
  FreedMeanwhile& operator=(const FreedMeanwhile&) = delete;

 private:
  std::thread thread_;
};

}  // namespace

void RunList(const Options& o, PreparedRun& run, const SignalWatch& signals) {
  run.host.mode = sheafexchange::HostMode::Alone;
  {
    const FreedMeanwhile freeing(std::move(run.opened.pdf));
    RunHost(run.HostProgram(), signals, run.HostLimitsNow(), [](const std::string&) {});
  }
  const std::vector<sheafexchange::AloneRange> alone = ReadJobReport(run.host.jobsOut).alone;
  const sheafexchange::DocumentDescription& document = run.opened.description;
  if (!o.json) {
    PrintListing(std::cout, o.pdf, document, alone, run.chosen, run.opened.printingAllowed);
    return;
  }
  try {
    std::cout << DumpJson(
        ListingJson(MakeListing(o.pdf, document, alone, run.chosen, run.opened.printingAllowed)));
  } catch (const std::invalid_argument& e) {
    throw Failure(std::string("the host's job report: ") + e.what());
  }
}

}  // namespace sheafcast
