#include "front/deliver/cups_printer.h"

#include <cups/cups.h>

#include "front/failure.h"

namespace sheafcast {
namespace {

constexpr int kConnectMs = 10000;
// The server is asked again each second; a request that has waited this long in all is given up.
constexpr double kTickSeconds = 1.0;
constexpr double kBoundSeconds = 60.0;

}  // namespace

int CupsPrinter::KeepWaiting(http_t*, void* self) {
  CupsPrinter& p = *static_cast<CupsPrinter*>(self);
  if (p.interrupted_ == 0) p.interrupted_ = p.signals_.Take();
  p.waited_ += kTickSeconds;
  return p.interrupted_ == 0 && p.waited_ < kBoundSeconds ? 1 : 0;
}

void CupsPrinter::ThrowIfInterrupted() const {
  if (interrupted_ != 0) throw Interrupted{interrupted_};
}

CupsPrinter::CupsPrinter(const std::string& name, const SignalWatch& signals) : name_(name), signals_(signals) {
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr);
  if (http_ == nullptr)
    throw Failure("no printer named " + name + " (the CUPS server " + cupsServer() + " does not answer)");
  httpSetTimeout(http_, kTickSeconds, &CupsPrinter::KeepWaiting, this);
  cups_dest_t* dest = cupsGetNamedDest(http_, name.c_str(), nullptr);
  ThrowIfInterrupted();
  if (dest == nullptr) {
    const ipp_status_t status = cupsLastError();
    const std::string why = status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND
                                ? "CUPS knows none"
                                : std::string("CUPS: ") + cupsLastErrorString();
    httpClose(http_);
    throw Failure("no printer named " + name + " (" + why + ")");
  }
  cupsFreeDests(1, dest);
}

CupsPrinter::~CupsPrinter() {
  if (!kept_) {
    waited_ = 0;
    interrupted_ = 0;
    for (int id : submitted_) cupsCancelJob2(http_, name_.c_str(), id, 0);
  }
  httpClose(http_);
}

std::string CupsPrinter::Submit(const std::string& file, const std::string& title) {
  waited_ = 0;
  const int id = cupsPrintFile2(http_, name_.c_str(), file.c_str(), title.c_str(), 0, nullptr);
  ThrowIfInterrupted();
  if (id == 0) throw Failure("printer " + name_ + " refused " + title + " (" + cupsLastErrorString() + ")");
  submitted_.push_back(id);
  return name_ + "-" + std::to_string(id);
}

}  // namespace sheafcast
