// File > Print Setup...: the dialog that chooses where the window's jobs go
// (a CUPS printer with its copies, two-sided printing, paper and colour, or
// the run's output folder), and the round trip to the front that checks the
// choice (exchange/print_setup.h): the request line on OK, then the answer
// looked for in the pages folder until it comes or the wait is given up.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "exchange/print_setup.h"

namespace sheafwindow {

class PrintSetup {
 public:
  using Say = std::function<void(const std::string& line)>;
  // printersFile: the front's printers file (empty: nothing to offer),
  // which the front puts in place while the window starts: read once it is
  // there; pagesDir: where the answers come; jobsWhere: where the jobs go
  // at the start.
  PrintSetup(std::string printersFile, std::string pagesDir, std::string jobsWhere, Say say);

  // Whether there is anything to choose: a printer or a folder, and a front
  // to answer (not before the printers file is there).
  bool Offered();
  bool Waiting() const { return m_waitingFor != 0; }

  // Shows the dialog, owned by `owner`; on OK with a change, sends the
  // request and answers true: then LookForAnswer every kPrintSetupPollMs.
  bool Ask(HWND owner);

  struct Outcome {
    enum Kind { Waiting, Accepted, Refused, NoAnswer } kind = Waiting;
    std::string text;   // Accepted: for the status bar; otherwise: for the alert
    std::string where;  // Accepted: where the jobs go now, as the status bar says it
  };
  Outcome LookForAnswer();

  static const char* const kAlertTitle;

 private:
  std::string m_printersFile;
  std::optional<sheafexchange::PrintersFile> m_printers;  // once read
  std::string m_pagesDir, m_where;
  Say m_say;
  sheafexchange::PrintSettings m_current, m_pending;
  int m_requests = 0;
  int m_waitingFor = 0;  // the request whose answer is awaited; 0: none
  DWORD m_sentAt = 0;
};

}  // namespace sheafwindow
