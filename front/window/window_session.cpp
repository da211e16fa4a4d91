#include "front/window/window_session.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "exchange/job_lines.h"
#include "exchange/page_pictures.h"
#include "exchange/printable.h"
#include "front/failure.h"
#include "front/host/host_command.h"
#include "front/deliver/job_report_file.h"
#include "front/window/page_renderer.h"
#include "front/host/wine_paths.h"

namespace sheafcast {

bool RunWindowSession(const Options& o, PreparedRun& run, JobDelivery& delivery, const SignalWatch& signals) {
  const std::string pages = run.temp.File("pages");
  if (mkdir(pages.c_str(), 0700) != 0) throw Failure("cannot make " + pages + " (" + std::strerror(errno) + ")");
  std::error_code ec;
  PageRenderer renderer(std::filesystem::absolute(o.pdf, ec).string(), pages, signals);

  run.host.mode = sheafexchange::HostMode::Window;
  run.host.pagesDir = WindowsPath(pages);
  run.host.jobsTarget = delivery.Where();
  run.host.trace = o.trace;  // the window's trace pane, open from the start
  bool delivered = true;
  HostLimits unbounded;  // a person is at the window: it stays as long as they like; Ctrl+C ends it
  RunHost(HostCommand(run.host), signals, unbounded, [&](const std::string& line) {
    if (const int page = sheafexchange::ParseRenderRequest(line)) {
      renderer.Render(page);
      return;
    }
    std::string file;
    if (sheafexchange::ParseJobsLine(line, &file)) {
      if (file == "-") return;
      try {
        delivery.Deliver(ReadJobReport(LinuxPath(file)), std::cout);
        std::cout.flush();  // each command's table as it returns, also into a file or pipe
      } catch (const Failure& f) {
        std::cerr << "sheafcast: " << sheafexchange::Printable(f.what()) << std::endl;
        delivered = false;
      }
      return;
    }
    std::cout << sheafexchange::Printable(line) << std::endl;
  });
  return delivered;
}

}  // namespace sheafcast
