// The test printer scripts/start_cups.sh adds to the local CUPS server: a
// cups-pdf queue that writes each job it gets as a PDF file.
#pragma once

#include <cstdlib>
#include <string>

namespace clitest {

constexpr char kPrinter[] = "SheafcastPDF";

inline bool PrinterReady() {
  return std::system((std::string("lpstat -p ") + kPrinter + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace clitest
