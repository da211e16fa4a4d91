// A CUPS printer, through libcups on the front's own watched connection
// (cups_server.h): checked before the dialog (the queue is there, takes
// jobs, and takes the job options asked for), then given one job per print
// job, each its own PDF file holding only its pages, with those options.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/print_setup.h"
#include "front/deliver/cups_server.h"
#include "front/deliver/job_options.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"

namespace sheafcast {

// What every job is printed with: lp's -n and -o.
struct PrinterSettings {
  int copies = 1;
  std::vector<std::pair<std::string, std::string>> options;  // as cupsParseOptions read them
};

// How long the check may wait on the server: a run's start may wait the
// request's whole bound; a person at the window's Print Setup is answered
// within seconds.
enum class CheckPace { Patient, Prompt };

class CupsPrinter {
 public:
  // Throws Failure when the server has no such queue or does not answer,
  // when the queue is stopped or rejects jobs (with CUPS's reason), or when
  // it does not take one of the settings (named).
  CupsPrinter(const std::string& name, const PrinterSettings& settings, const SignalWatch& signals,
              const RunDeadline& deadline, CheckPace pace = CheckPace::Patient);
  // Cancels the jobs submitted since the last Keep(), within a moment: a
  // run that stops half way leaves no jobs of its own queued.
  ~CupsPrinter();
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Returns the request id ("Office-12"). Throws Failure when refused,
  // Interrupted when a signal came while waiting.
  std::string Submit(const std::string& file, const std::string& title);
  // The jobs submitted so far stay queued.
  void Keep() { submitted_.clear(); }
  // Cancels the jobs submitted since the last Keep() and says what became
  // of them: "were cancelled", or why not all were.
  std::string CancelSubmitted();
  // The request ids of the jobs submitted since the last Keep().
  std::vector<std::string> Submitted() const;

 private:
  std::string name_;
  const SignalWatch& signals_;
  CupsServer server_;
  JobOptionList jobOptions_;
  std::vector<int> submitted_;
};

// --list-printers: each queue with its state and reason, the default
// marked, its default job options and its PPD's options, as text or JSON.
// Throws Failure when the server does not answer.
void ListPrinters(std::ostream& out, bool json, const SignalWatch& signals, const RunDeadline& deadline);

// What the window's Print Setup offers: each queue, the
// default marked, with the copies and the sides, media and print-color-mode
// values it takes. Waits on the server a few seconds at most; when it does
// not answer (or lists none) *none says so and the list is empty. Throws
// Interrupted.
std::vector<sheafexchange::PrinterChoice> DescribePrinters(const SignalWatch& signals, const RunDeadline& deadline,
                                                           std::string* none);

}  // namespace sheafcast
