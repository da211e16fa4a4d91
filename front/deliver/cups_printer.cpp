#include "front/deliver/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>

#include "exchange/printable.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

constexpr int kConnectMs = 10000;
// The server is asked again each second; a request that has waited this long in all is given up.
constexpr double kTickSeconds = 1.0;
constexpr double kBoundSeconds = 60.0;
// The window's Print Setup asks before the window opens: a server that does not answer soon is taken for none.
constexpr int kDescribeConnectMs = 3000;
constexpr double kDescribeBoundSeconds = 5.0;
// A setting chosen there is checked within this, so that the window has its answer while it waits.
constexpr double kPromptCheckSeconds = 10.0;
// What an error line shows of the values a printer takes.
constexpr size_t kShownValues = 160;

// The job options --list-printers shows, as -o names them.
const char* const kListedOptions[] = {CUPS_COPIES, CUPS_MEDIA, CUPS_SIDES, CUPS_PRINT_COLOR_MODE, CUPS_NUMBER_UP};

struct DestFree {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct DestsFree {
  int count;
  cups_dest_t* dests;
  ~DestsFree() { cupsFreeDests(count, dests); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, InfoFree>;

std::string AttributeText(ipp_attribute_t* attribute) {
  if (attribute == nullptr) return "";
  char text[kShownValues + 2] = {};
  const size_t length = ippAttributeString(attribute, text, sizeof text);
  std::string s = text;
  if (length > s.size()) s = s.substr(0, s.rfind(',') == std::string::npos ? s.size() : s.rfind(',')) + ",...";
  return s;
}

// The PWG name of a paper lp also takes by its common or PPD name ("A4"), or "".
std::string PwgMedia(const std::string& value) {
  if (const pwg_media_t* m = pwgMediaForLegacy(value.c_str())) return m->pwg;
  if (const pwg_media_t* m = pwgMediaForPPD(value.c_str())) return m->pwg;
  return "";
}

http_t* Connect(int connectMs = kConnectMs) {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
}

}  // namespace

void CupsPrinter::HttpClose::operator()(http_t* http) const { httpClose(http); }

CupsPrinter::JobOptions::~JobOptions() { cupsFreeOptions(count, options); }

int CupsPrinter::KeepWaiting(http_t*, void* self) {
  CupsPrinter& p = *static_cast<CupsPrinter*>(self);
  if (p.interrupted_ == 0) p.interrupted_ = p.signals_.Take();
  p.waited_ += kTickSeconds;
  return p.interrupted_ == 0 && p.waited_ < p.bound_ ? 1 : 0;
}

void CupsPrinter::ThrowIfInterrupted() const {
  if (interrupted_ != 0) throw Interrupted{interrupted_};
}

CupsPrinter::CupsPrinter(const std::string& name, const PrinterSettings& settings, const SignalWatch& signals,
                         CheckPace pace)
    : name_(name),
      signals_(signals),
      http_(Connect(pace == CheckPace::Prompt ? kDescribeConnectMs : kConnectMs)),
      bound_(pace == CheckPace::Prompt ? kPromptCheckSeconds : kBoundSeconds) {
  if (!http_) throw Failure("no printer named " + name + " (the CUPS server " + cupsServer() + " does not answer)");
  httpSetTimeout(http_.get(), kTickSeconds, &CupsPrinter::KeepWaiting, this);
  CheckSettings(settings);
  bound_ = kBoundSeconds;  // the jobs are worth the wait
}

void CupsPrinter::CheckSettings(const PrinterSettings& settings) {
  const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(http_.get(), name_.c_str(), nullptr));
  ThrowIfInterrupted();
  if (!dest) {
    const ipp_status_t status = cupsLastError();
    const std::string why = status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND
                                ? "CUPS knows none"
                                : std::string("CUPS: ") + cupsLastErrorString();
    throw Failure("no printer named " + name_ + " (" + why + ")");
  }
  if (settings.copies == 1 && settings.options.empty()) return;
  waited_ = 0;
  const DestInfo info(cupsCopyDestInfo(http_.get(), dest.get()));
  ThrowIfInterrupted();
  if (!info) throw Failure("printer " + name_ + " does not say what it supports (CUPS: " + cupsLastErrorString() + ")");
  std::vector<std::pair<std::string, std::string>> asked = settings.options;
  if (settings.copies != 1) asked.insert(asked.begin(), {CUPS_COPIES, std::to_string(settings.copies)});
  for (auto& [option, value] : asked) {
    const std::string given = option == CUPS_COPIES ? "--copies " + value : "-o " + option + "=" + value;
    const auto takes = [&](const std::string& v) {
      return cupsCheckDestSupported(http_.get(), dest.get(), info.get(), option.c_str(), v.c_str()) != 0;
    };
    if (!takes(value)) {
      const std::string pwg = option == CUPS_MEDIA ? PwgMedia(value) : "";
      if (!pwg.empty() && takes(pwg)) {
        value = pwg;
      } else {
        ipp_attribute_t* supported = cupsFindDestSupported(http_.get(), dest.get(), info.get(), option.c_str());
        if (supported == nullptr)
          throw Failure("printer " + name_ + " has no job option " + option + " (" + given + ")");
        throw Failure("printer " + name_ + " does not take " + given + " (it takes " + option + " " +
                      AttributeText(supported) + ")");
      }
    }
    jobOptions_.count = cupsAddOption(option.c_str(), value.c_str(), jobOptions_.count, &jobOptions_.options);
  }
}

CupsPrinter::~CupsPrinter() {
  if (!kept_) {
    waited_ = 0;
    interrupted_ = 0;
    for (int id : submitted_) cupsCancelJob2(http_.get(), name_.c_str(), id, 0);
  }
}

std::string CupsPrinter::Submit(const std::string& file, const std::string& title) {
  waited_ = 0;
  const int id =
      cupsPrintFile2(http_.get(), name_.c_str(), file.c_str(), title.c_str(), jobOptions_.count, jobOptions_.options);
  ThrowIfInterrupted();
  if (id == 0) throw Failure("printer " + name_ + " refused " + title + " (" + cupsLastErrorString() + ")");
  submitted_.push_back(id);
  return name_ + "-" + std::to_string(id);
}

namespace {

// A connection whose every wait is bounded in all and ends early on a signal.
class BoundedServer {
 public:
  BoundedServer(const SignalWatch& signals, int connectMs, double boundSeconds)
      : http_(Connect(connectMs)), signals_(signals), bound_(boundSeconds) {
    if (http_) httpSetTimeout(http_, kTickSeconds, &BoundedServer::KeepWaiting, this);
  }
  ~BoundedServer() { httpClose(http_); }
  BoundedServer(const BoundedServer&) = delete;
  BoundedServer& operator=(const BoundedServer&) = delete;

  http_t* Http() const { return http_; }
  bool GaveUp() const { return waited_ >= bound_; }
  void ThrowIfInterrupted() const {
    if (interrupted_ != 0) throw Interrupted{interrupted_};
  }
  void Again() { waited_ = 0; }

 private:
  static int KeepWaiting(http_t*, void* data) {
    BoundedServer& b = *static_cast<BoundedServer*>(data);
    if (b.interrupted_ == 0) b.interrupted_ = b.signals_.Take();
    b.waited_ += kTickSeconds;
    return b.interrupted_ == 0 && b.waited_ < b.bound_ ? 1 : 0;
  }
  http_t* http_;
  const SignalWatch& signals_;
  double bound_;
  double waited_ = 0;
  int interrupted_ = 0;
};

// What a destination says of one job option: set for it, else its default.
std::string DefaultOf(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  if (const char* set = cupsGetOption(option, dest->num_options, dest->options)) return set;
  if (info == nullptr) return "";
  return AttributeText(cupsFindDestDefault(http, dest, info, option));
}

}  // namespace

void ListPrinters(std::ostream& out, const SignalWatch& signals) {
  BoundedServer server(signals, kConnectMs, kBoundSeconds);
  if (!server.Http()) throw Failure(std::string("the CUPS server ") + cupsServer() + " does not answer");
  DestsFree all{0, nullptr};
  all.count = cupsGetDests2(server.Http(), &all.dests);
  server.ThrowIfInterrupted();
  if (all.count == 0) {
    out << "no CUPS printers\n";
    return;
  }
  for (int d = 0; d < all.count; ++d) {
    cups_dest_t* dest = &all.dests[d];
    if (dest->instance != nullptr) continue;  // lpoptions' instances are not printers
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    out << sheafexchange::Printable(dest->name) << (dest->is_default ? " (default)" : "")
        << (model != nullptr && *model ? std::string(": ") + sheafexchange::Printable(model) : "") << "\n";
    server.Again();
    const DestInfo info(cupsCopyDestInfo(server.Http(), dest));
    server.ThrowIfInterrupted();
    std::string line;
    for (const char* option : kListedOptions) {
      const std::string value = DefaultOf(server.Http(), dest, info.get(), option);
      if (!value.empty()) line += std::string(line.empty() ? "" : " ") + option + "=" + value;
    }
    out << "  " << (line.empty() ? "(it states no default options)" : sheafexchange::Printable(line)) << "\n";
  }
}

std::vector<sheafexchange::PrinterChoice> DescribePrinters(const SignalWatch& signals, std::string* none) {
  BoundedServer server(signals, kDescribeConnectMs, kDescribeBoundSeconds);
  const std::string silent = std::string("the CUPS server ") + cupsServer() + " does not answer";
  if (!server.Http()) {
    *none = silent;
    return {};
  }
  DestsFree all{0, nullptr};
  all.count = cupsGetDests2(server.Http(), &all.dests);
  server.ThrowIfInterrupted();
  if (server.GaveUp()) {
    *none = silent;
    return {};
  }
  std::vector<sheafexchange::PrinterChoice> printers;
  for (int d = 0; d < all.count; ++d) {
    cups_dest_t* dest = &all.dests[d];
    if (dest->instance != nullptr) continue;
    sheafexchange::PrinterChoice p;
    p.name = dest->name;
    p.isDefault = dest->is_default != 0;
    server.Again();
    const DestInfo info(cupsCopyDestInfo(server.Http(), dest));
    server.ThrowIfInterrupted();
    if (info) {
      ipp_attribute_t* copies = cupsFindDestSupported(server.Http(), dest, info.get(), CUPS_COPIES);
      if (copies != nullptr && ippGetValueTag(copies) == IPP_TAG_RANGE) {
        int upper = 1;
        p.minCopies = std::max(1, ippGetRange(copies, 0, &upper));
        p.maxCopies = std::max(p.minCopies, std::min(upper, sheafexchange::kMaxCopies));
      }
      for (const char* option :
           {sheafexchange::kSidesOption, sheafexchange::kMediaOption, sheafexchange::kColourOption}) {
        ipp_attribute_t* supported = cupsFindDestSupported(server.Http(), dest, info.get(), option);
        if (supported == nullptr) continue;
        sheafexchange::PrinterOption o{option, DefaultOf(server.Http(), dest, info.get(), option), {}};
        for (int i = 0; i < ippGetCount(supported); ++i)
          if (const char* value = ippGetString(supported, i, nullptr)) o.supported.push_back(value);
        if (!o.supported.empty()) p.options.push_back(std::move(o));
      }
    }
    printers.push_back(std::move(p));
  }
  if (printers.empty()) *none = "CUPS lists no printers";
  return printers;
}

}  // namespace sheafcast
