// What every mode starts from: the PDF read, the selection resolved, the
// document description written for the host into the run's own temporary
// folder, and the host's time limit.
#pragma once

#include <vector>

#include "exchange/host_invocation.h"
#include "front/host/host_run.h"
#include "front/modes/run_mode.h"
#include "front/options/options.h"
#include "front/run/pdf_reading.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"
#include "front/run/temp_folder.h"

namespace sheafcast {

class PreparedRun {
 public:
  // Refuses, before any dialog shows, what can be refused: a file it cannot
  // read, a selection it cannot make, a document that may not be printed.
  PreparedRun(const Options& o, RunMode mode, const SignalWatch& signals, const RunDeadline& deadline);
  // The viewer window's start: the file is not read yet (the window's
  // session reads it, and explains a refusal in the window); `opened` is
  // empty and `host` has no document.
  struct ForTheWindow {};
  PreparedRun(const Options& o, const SignalWatch& signals, const RunDeadline& deadline, ForTheWindow);

  // The host's limit from now: what is left of --timeout (throws its
  // Failure when nothing is); without it, a scripted run's default, for a
  // host that hangs with nobody to answer.
  HostLimits HostLimitsNow() const;
  // The run's --timeout, from its start.
  const RunDeadline& Deadline() const { return deadline_; }
  // The host as `host` says, its temporary files in the run's folder.
  ChildProgram HostProgram() const;

  TempFolder temp;      // first made, last gone: it may hold the PDF itself
  std::string pdfPath;  // the file read: the one named, or standard input's copy in `temp`
  OpenedPdf opened;
  std::vector<int> chosen;             // the bookmarks' indices, in selection order (for the listing: those to show)
  sheafexchange::HostInvocation host;  // the document and the job report set; the mode sets the rest

 private:
  void MakeHostFolder();

  const RunDeadline& deadline_;
  bool scripted_;
  std::string hostTemp_;
};

}  // namespace sheafcast
