#include "front/modes/window_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "exchange/job_lines.h"
#include "exchange/page_pictures.h"
#include "exchange/print_setup.h"
#include "exchange/printable.h"
#include "front/deliver/job_report_file.h"
#include "front/host/host_command.h"
#include "front/host/wine_paths.h"
#include "front/report/host_line.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"
#include "front/run/temp_folder.h"
#include "front/window/delivery_answers.h"
#include "front/window/page_renderer.h"

namespace sheafcast {
namespace {

// What File > Print Setup... offers, put in place whole while the host
// starts (the window reads it once it is there).
void WritePrintersFile(const std::string& path, const JobDelivery& delivery, const SignalWatch& signals) {
  sheafexchange::PrintersFile file;
  file.printers = DescribePrinters(signals, delivery.Deadline(), &file.noPrinters);
  file.folder = delivery.StartFolder();
  file.current = delivery.Current();
  PutFileInPlace(path, sheafexchange::PrintersFileJson(file).dump() + "\n", Lasting::Scratch);
}

// The window's choice, checked as the command line is, and answered in the
// pages folder, where the window looks for it. A refusal changes nothing.
void AnswerPrintSetup(const sheafexchange::PrintSetupRequest& request, JobDelivery& delivery,
                      const std::string& pages) {
  sheafexchange::PrintSetupAnswer answer;
  try {
    delivery.Redirect(request.settings);
    answer = {true, delivery.Where()};
    std::cout << "Print Setup: jobs go to " << sheafexchange::Printable(SettingsInWords(answer.text, request.settings))
              << std::endl;
  } catch (const Failure& f) {
    answer = {false, f.what()};
    std::cerr << "sheafcast: " << sheafexchange::Printable(f.what()) << std::endl;
  }
  try {
    PutFileInPlace(pages + "/" + sheafexchange::PrintSetupAnswerFileName(request.number),
                   sheafexchange::PrintSetupAnswerText(answer), Lasting::Scratch);
  } catch (const Failure& f) {  // the window gives up waiting and says so
    std::cerr << "sheafcast: no answer to the window's Print Setup: " << sheafexchange::Printable(f.what())
              << std::endl;
  }
}

std::string Jobs(size_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); }

// One command's jobs delivered while the window follows (exchange/delivery_answers.h):
// its answers say how far the writing is, and how it ended, in the status bar's words.
void DeliverFollowed(const sheafexchange::JobReport& report, JobDelivery& delivery, DeliveryAnswers& answers,
                     bool dryRun) {
  using Kind = sheafexchange::DeliveryAnswer::Kind;
  const bool toPrinter = !delivery.Current().printer.empty();
  try {
    delivery.Deliver(report, std::cout, &answers.Watch());
    std::cout.flush();
    const std::string verb = dryRun ? (toPrinter ? " would be sent to " : " would be written to ")
                                    : (toPrinter ? " sent to " : " written to ");
    answers.Last(Kind::Written, report.jobs.size(), Jobs(report.jobs.size()) + verb + delivery.Where());
  } catch (const DeliveryStopped& stopped) {
    std::cout << (stopped.sent == 0 ? "cancelled: nothing written"
                                    : "cancelled: " + Jobs(stopped.sent) + " already sent")
              << std::endl;
    answers.Last(Kind::Cancelled, stopped.sent,
                 stopped.sent == 0 ? std::string(toPrinter ? "Cancelled: nothing sent" : "Cancelled: nothing written")
                                   : "Cancelled: " + Jobs(stopped.sent) + " already sent to " + delivery.Where());
  }
}

}  // namespace

void ShowRefusalInAlert(const std::string& message, const SignalWatch& signals) {
  try {
    const TempFolder temp;
    const std::string hostTemp = temp.File("host");
    if (mkdir(hostTemp.c_str(), 0700) != 0) return;
    sheafexchange::HostInvocation alert;
    alert.mode = sheafexchange::HostMode::Alert;
    alert.alert = sheafexchange::Printable(message);
    RunHost(HostCommand(alert, hostTemp), signals, HostLimits{}, [](const std::string&) {});
  } catch (const Failure&) {
  }
}

bool RunWindow(const Options& o, PreparedRun& run, JobDelivery& delivery, WindowDocuments& documents,
               const SignalWatch& signals) {
  const std::string pages = run.temp.File("pages");
  if (mkdir(pages.c_str(), 0700) != 0) throw Failure("cannot make " + pages + " (" + std::strerror(errno) + ")");
  std::error_code ec;
  PageRenderer renderer(std::filesystem::absolute(run.pdfPath, ec).string(), pages, signals);
  documents.Serve(pages, renderer, delivery);

  run.host.mode = sheafexchange::HostMode::Window;
  if (!run.host.open.empty()) run.host.open = std::filesystem::absolute(run.host.open, ec).string();
  run.host.pagesDir = WindowsPath(pages);
  run.host.jobsTarget = delivery.Where();
  run.host.trace = o.trace;  // the window's trace pane, open from the start
  const std::string printers = run.temp.File("printers.json");
  run.host.printers = WindowsPath(printers);
  run.host.deliveryAnswers = true;
  bool delivered = true;
  int commands = 0;      // the "jobs" lines so far
  HostLimits unbounded;  // a person is at the window: it stays as long as they like; Ctrl+C ends it
  const auto onLine = [&](const std::string& line) {
    if (const int page = sheafexchange::ParseRenderRequest(line)) {
      renderer.Render(page);
      return;
    }
    if (documents.Answer(line)) return;
    if (const auto request = sheafexchange::ParsePrintSetupLine(line)) {
      AnswerPrintSetup(*request, delivery, pages);
      return;
    }
    if (line.compare(0, std::strlen(sheafexchange::kPrintSetupRequest) + 1,
                     std::string(sheafexchange::kPrintSetupRequest) + " ") == 0) {
      std::cerr << "sheafcast: the window's Print Setup line cannot be read: " << sheafexchange::Printable(line)
                << std::endl;
      return;
    }
    std::string file;
    if (sheafexchange::ParseJobsLine(line, &file)) {
      DeliveryAnswers answers(pages, ++commands);
      if (file == "-") return;
      try {
        const sheafexchange::JobReport report = ReadJobReport(LinuxPath(file));
        if (report.cancelled || report.jobs.empty()) delivery.Deliver(report, std::cout);
        else DeliverFollowed(report, delivery, answers, o.dryRun);
        std::cout.flush();  // each command's table as it returns, also into a file or pipe
      } catch (const Failure& f) {
        answers.Last(sheafexchange::DeliveryAnswer::Failed, 0, f.what());
        std::cerr << "sheafcast: " << sheafexchange::Printable(f.what()) << std::endl;
        delivered = false;
      }
      return;
    }
    if (!o.quiet) std::cerr << ShownHostLine(line) << std::endl;
  };
  // While Wine starts: the file read and the window's first request
  // answered, and the printers described. A document is answered first, to
  // show at once; a refusal or a prompt after the printers, which a person
  // may choose next.
  const auto whileWineStarts = [&] {
    const bool opened = documents.ReadFirst();
    if (opened) documents.AnswerFirst();
    WritePrintersFile(printers, delivery, signals);
    if (!opened) documents.AnswerFirst();
  };
  RunHost(run.HostProgram(), signals, unbounded, onLine, whileWineStarts);
  return delivered;
}

}  // namespace sheafcast
