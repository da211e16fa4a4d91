// What the CUPS server says of its queues, asked over the front's own
// connection (cups_server.h): one queue's attributes with its state, before
// anything is asked or sent, and the list --list-printers and the window's
// Print Setup show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "front/deliver/cups_server.h"

namespace sheafcast {

struct PrinterState {
  std::string name;
  int state = 3;  // IPP's printer-state: 3 idle, 4 processing, 5 stopped
  bool accepting = true;
  std::string message;               // printer-state-message, "" when none
  std::vector<std::string> reasons;  // printer-state-reasons without "none"
  std::string model;                 // printer-make-and-model
  IppMessage attributes;             // everything Get-Printer-Attributes said

  // "idle", "printing", "stopped"; "not accepting jobs" is apart.
  std::string StateWord() const;
  // Why it is as it is, as lpstat shows it: the message, else the reasons; "" when none.
  std::string Reason() const;
  // "stopped", "not accepting jobs" or both, with the reason; "" when it takes jobs.
  std::string Refusal() const;
};

// The queue's attributes and state; nullopt when CUPS knows no such queue.
std::optional<PrinterState> QueryPrinter(CupsServer& server, const std::string& name);

// Every queue the server has (no instances), in its order.
std::vector<PrinterState> QueryPrinters(CupsServer& server);

// The default destination as lp finds it: $LPDEST, $PRINTER, the lpoptions
// files' Default lines, else the server's; "" when there is none.
std::string DefaultPrinter(CupsServer& server);

// ipp://localhost/printers/NAME, as the server names its queues.
std::string PrinterUri(const std::string& name);

}  // namespace sheafcast
