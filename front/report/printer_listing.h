// --list-printers: each CUPS queue with its state, the default marked, its
// default job options and its driver's options as `lpoptions -l` lists
// them; as text, or with --json as one JSON document. The JSON's shape is
// stated here, once:
//
//   {"version": 1,
//    "server": "localhost:631",            where the front asked
//    "default": "Office" | null,           the default destination, as lp finds it
//    "printers": [{
//      "name": "Office", "default": true,
//      "model": "HP LaserJet" | "",        printer-make-and-model
//      "state": "idle" | "printing" | "stopped",
//      "accepting": true,                  whether it accepts jobs (cupsaccept/cupsreject)
//      "reason": "" | "Paused",            printer-state-message, else its reasons
//      "reasons": ["paused"],              printer-state-reasons, without "none"
//      "defaults": {"copies": "1", "media": "iso_a4_210x297mm", ...},
//                                          the job options' defaults, as -o takes them
//      "options": [{"keyword": "ColorModel", "text": "Color Mode",
//                   "choices": ["Gray", "RGB"], "default": "RGB"}]
//                                          the PPD's options, [] for a queue without one
//    }]}
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sheafcast {

struct ListedPpdOption {
  std::string keyword, text;
  std::vector<std::string> choices;
  std::string marked;
};

struct ListedPrinter {
  std::string name;
  bool isDefault = false;
  std::string model;
  std::string state;  // "idle", "printing", "stopped"
  bool accepting = true;
  std::string reason;
  std::vector<std::string> reasons;
  std::vector<std::pair<std::string, std::string>> defaults;  // in the order shown
  std::vector<ListedPpdOption> options;
};

struct PrinterListing {
  std::string server;
  std::string defaultPrinter;  // "" when none
  std::vector<ListedPrinter> printers;
};

nlohmann::json PrinterListingJson(const PrinterListing& listing);

// The text: per queue a line "NAME (default): MODEL", then indented its
// state ("idle", "stopped (Paused)", "idle, not accepting jobs (...)"), its
// defaults as -o takes them, and its PPD's options as lpoptions -l shows them.
// "no CUPS printers" when there are none. Every text from the server goes
// through Printable.
void PrintPrinterListing(std::ostream& out, const PrinterListing& listing);

}  // namespace sheafcast
