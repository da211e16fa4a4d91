/*
 * Prints files on a named CUPS queue. The constructor checks that the queue exists, Submit records
 * the id of each accepted job, and the destructor cancels the recorded jobs unless Keep() was
 * called first.
 */
#include "front/cups_printer.h"

#include <cups/cups.h>

#include "front/failure.h"

namespace sheafcast {

CupsPrinter::CupsPrinter(const std::string& name) : name_(name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (dest == nullptr) {
    const ipp_status_t status = cupsLastError();
    // A null destination can mean an absent queue or a failed request; the last status tells
    // which.
    const std::string why = status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND
                                ? "CUPS knows none"
                                : std::string("CUPS: ") + cupsLastErrorString();
    throw Failure("no printer named " + name + " (" + why + ")");
  }
  cupsFreeDests(1, dest);
}

CupsPrinter::~CupsPrinter() {
  if (kept_) return;
  // The final 0 cancels without purging the job. Results are ignored, so one failure does not stop
  // the rest.
  for (int id : submitted_) cupsCancelJob2(CUPS_HTTP_DEFAULT, name_.c_str(), id, 0);
}

std::string CupsPrinter::Submit(const std::string& file, const std::string& title) {
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, name_.c_str(), file.c_str(), title.c_str(), 0, nullptr);
  if (id == 0) throw Failure("printer " + name_ + " refused " + title + " (" + cupsLastErrorString() + ")");
  submitted_.push_back(id);
  return name_ + "-" + std::to_string(id);
}

}  // namespace sheafcast
