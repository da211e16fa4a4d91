// Where the jobs of one print command go and how they are reported: files in
// the output folder (staged, then renamed) or jobs on a CUPS printer, then
// the table (or the JSON summary). A run delivers one command; the viewer
// window's session delivers each command as it returns, numbering the jobs
// on across commands so that no command's files meet another's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "exchange/print_setup.h"
#include "front/deliver/cups_printer.h"
#include "front/deliver/output_folder.h"
#include "front/options/options.h"
#include "front/run/pdf_reading.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"
#include "front/run/temp_folder.h"

namespace sheafcast {

// Follows one command's delivery as it goes (the viewer window), and may stop it.
struct DeliveryWatch {
  std::function<void(size_t done, size_t total)> progress;  // after each job written or sent
  std::function<bool()> stopAsked;                          // looked at each tick while writing, and before each step
};

// A delivery its watch stopped: nothing of it stays in the folder, but
// `sent` jobs had already gone to the printer.
struct DeliveryStopped {
  size_t sent = 0;
};

class JobDelivery {
 public:
  // Refuses before any dialog shows: no such printer, an output folder that
  // cannot be written or that another run holds (a dry run makes no folder
  // and takes no lock). Throws Failure.
  // The document's jobs are written from its parsed PDF and checked against
  // its description (with the selection the host was given).
  JobDelivery(const Options& options, OpenedPdf& document, const TempFolder& temp, const SignalWatch& signals,
              const RunDeadline& deadline);

  // Checks the command's jobs against the document, writes or submits them,
  // and prints their table to `out` (the JSON summary with --json). With a
  // watch, throws DeliveryStopped once it asks.
  void Deliver(const sheafexchange::JobReport& report, std::ostream& out, const DeliveryWatch* watch = nullptr);

  // The viewer window showed another document: the options and the opened
  // PDF this was made with now hold it, and its jobs are numbered from 1.
  void DocumentReplaced() { delivered_.clear(); }

  // The folder as the user knows it, or the printer's name.
  std::string Where() const;

  // Where every later command's jobs go and with what (the window's Print
  // Setup), checked as the command line is: the printer is there and takes
  // each setting; a folder only the one the run was started with. Throws
  // Failure, and then nothing changes. Jobs are numbered on as before.
  void Redirect(const sheafexchange::PrintSettings& settings);
  // The folder the run was started with, as the user knows it; "" when it has none.
  std::string StartFolder() const;
  sheafexchange::PrintSettings Current() const { return current_; }
  const RunDeadline& Deadline() const { return deadline_; }
  // For the run's exit watcher, just before the program ends while the main
  // thread is in a library call that does not touch the folder: leaves the
  // output folder as it was found (no lock, no levels this run made).
  void LeaveFolderAsFound() { folder_.reset(); }

 private:
  void Check(const std::vector<sheafexchange::PrintedJob>& jobs) const;
  // A printer's name for the job: "octave.pdf 3: Getting Started", after its
  // bookmark; after its pages with --name pages ("octave.pdf 3: pages 5-12").
  std::string JobTitle(const std::string& documentName, size_t number, const sheafexchange::PrintedJob& job) const;
  std::vector<std::string> NamesOf(const std::vector<sheafexchange::PrintedJob>& jobs) const;
  void ToPrinter(const sheafexchange::JobReport& report, const std::vector<std::string>& names, std::ostream& out);
  void ToFolder(const sheafexchange::JobReport& report, const std::vector<std::string>& names, std::ostream& out);
  // A dry run's last line: what the selection would print, overlaps named.
  void PrintSelectionSummary(const sheafexchange::JobReport& report, std::ostream& out) const;

  const Options& o_;
  OpenedPdf& document_;
  const sheafexchange::DocumentDescription& description_;  // document_'s
  const TempFolder& temp_;
  const SignalWatch& signals_;
  const RunDeadline& deadline_;
  sheafexchange::PrintSettings current_;  // current_.printer empty: the folder
  std::unique_ptr<CupsPrinter> printer_;
  std::optional<OutputFolder> folder_;
  std::string outPath_;
  // Every job delivered so far, for the names and numbers of the next ones.
  std::vector<sheafexchange::PrintedJob> delivered_;
  const DeliveryWatch* watch_ = nullptr;  // during Deliver
};

}  // namespace sheafcast
