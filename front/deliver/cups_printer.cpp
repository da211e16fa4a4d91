/*
 * Submits jobs to one CUPS queue and describes the server's queues, talking through CupsServer.
 * The CupsPrinter constructor checks the queue and settles the job options; Submit sends a file
 * with them and records the job id; CancelSubmitted, which the destructor also runs, withdraws the
 * ids recorded since Keep() last cleared them. ListPrinters and DescribePrinters both fetch the
 * queue list and then query each queue for its full attributes. The first lets a Failure through,
 * while the second turns it into a message unless the deadline has passed.
 */
#include "front/deliver/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>

#include "exchange/printable.h"
#include "front/deliver/printer_state.h"
#include "front/deliver/queue_ppd.h"
#include "front/report/json_output.h"
#include "front/report/printer_listing.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

using sheafexchange::Quoted;

// A person at the window's Print Setup waits this long at most for each of the server's answers.
constexpr int kPromptSeconds = 5;
// Cancelling what a stopped run had submitted: a moment, so that the stop stays prompt.
constexpr double kCancelSeconds = 0.5;

// The job options --list-printers shows, as -o names them.
const char* const kListedOptions[] = {CUPS_COPIES, CUPS_MEDIA, CUPS_SIDES, CUPS_PRINT_COLOR_MODE, CUPS_NUMBER_UP};

// For "sides" this reads "sides-default". A missing attribute and one tagged as having no value
// both give an empty string, which callers take as no default. Text beyond 255 bytes is cut to fit
// the buffer.
std::string DefaultOf(ipp_t* attributes, const std::string& option) {
  ipp_attribute_t* a = ippFindAttribute(attributes, (option + "-default").c_str(), IPP_TAG_ZERO);
  if (a == nullptr || ippGetValueTag(a) == IPP_TAG_NOVALUE) return "";
  char text[256] = {};
  ippAttributeString(a, text, sizeof text);
  return text;
}

// Shared by submitting and cancelling, so both name the queue and the user in the same way. Call
// it straight after ippNewRequest, which has already put in the charset and language: IPP wants
// the target next, ahead of attributes such as job-id.
void AddPrinterOperation(ipp_t* request, const std::string& name) {
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(name).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
}

// Prefers the server's own message and falls back to libcups's text for the status code when that
// is missing or empty.
std::string ServerError(ipp_t* answer) {
  ipp_attribute_t* message = ippFindAttribute(answer, "status-message", IPP_TAG_TEXT);
  const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
  return text != nullptr && *text ? text : ippErrorString(ippGetStatusCode(answer));
}

}  // namespace

// Prompt limits each request of the check to kPromptSeconds. Patient passes 0, which CupsServer
// takes as no bound of its own under a limited deadline and as kCupsRequestSeconds otherwise. The
// signal watch is kept by reference and must outlive the printer, since cancelling uses it again.
CupsPrinter::CupsPrinter(const std::string& name, const PrinterSettings& settings, const SignalWatch& signals,
                         const RunDeadline& deadline, CheckPace pace)
    : name_(name), signals_(signals), server_(signals, deadline, pace == CheckPace::Prompt ? kPromptSeconds : 0) {
  const std::optional<PrinterState> state = QueryPrinter(server_, name_);
  if (!state) throw Failure("no printer named " + Quoted(name_) + " (CUPS knows none)");
  const std::string refusal = state->Refusal();
  if (!refusal.empty()) throw Failure("printer " + Quoted(name_) + " " + refusal);
  std::unique_ptr<QueuePpd> ppd;
  // Fetched only when there are options to check; with copies alone, CheckJobOptions gets a null
  // PPD.
  if (!settings.options.empty()) ppd = QueuePpd::Fetch(server_, name_);
  jobOptions_ = CheckJobOptions(name_, state->attributes.get(), ppd.get(), settings.options, settings.copies);
  server_.SetRequestSeconds(0);  // the jobs are worth the wait
}

// The outcome text is dropped here. A caller that wants to report it calls CancelSubmitted()
// first, which leaves nothing for the destructor to do.
CupsPrinter::~CupsPrinter() {
  if (!submitted_.empty()) CancelSubmitted();
}

std::vector<std::string> CupsPrinter::Submitted() const {
  std::vector<std::string> ids;
  for (int id : submitted_) ids.push_back(name_ + "-" + std::to_string(id));
  return ids;
}

std::string CupsPrinter::Submit(const std::string& file, const std::string& title) {
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  AddPrinterOperation(request, name_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
  // Encoded as lp encodes its -o options, so that the printer receives what lp would send.
  cups_option_t* options = nullptr;
  // cupsAddOption may move the array and returns the new count, so both are carried from call to
  // call.
  int count = 0;
  for (const auto& [option, value] : jobOptions_) count = cupsAddOption(option.c_str(), value.c_str(), count, &options);
  // Each call writes only the options that belong to the group it is given, hence one for the
  // operation attributes and one for the job's, in the order IPP puts the groups.
  cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
  cupsFreeOptions(count, options);
  // libcups frees the request as it sends it, so it is neither deleted here nor usable afterwards.
  const IppMessage answer = server_.Send(request, "/printers/" + name_, file);
  ipp_attribute_t* id = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
  // IPP's success codes end at IPP_STATUS_OK_EVENTS_COMPLETE. A success without a job-id counts as
  // a refusal too, since there would be no id to return or to cancel by.
  if (ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE || id == nullptr)
    throw Failure("printer " + Quoted(name_) + " refused the job (CUPS: " + Quoted(ServerError(answer.get())) + ")");
  submitted_.push_back(ippGetInteger(id, 0));
  return name_ + "-" + std::to_string(submitted_.back());
}

std::string CupsPrinter::CancelSubmitted() {
  if (submitted_.empty()) return "";
  // The run's connection may be the one that stalled; and the run may be
  // past its deadline: the cancelling has a bound of its own.
  std::string failed;
  try {
    const RunDeadline none(std::nullopt);
    CupsServer server(signals_, none, kCancelSeconds);
    // An error status for one job lets the loop go on to the next, but a Failure or Interrupted
    // from the connection leaves the remaining ids untried.
    for (int id : submitted_) {
      ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
      AddPrinterOperation(request, name_);
      ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
      const IppMessage answer = server.Send(request, "/jobs/");
      const ipp_status_t status = ippGetStatusCode(answer.get());
      // CUPS answers "not possible" for a job that has already finished, which leaves nothing to
      // cancel and so is no failure. Only the first real failure is kept for the message.
      if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_POSSIBLE && failed.empty())
        failed = name_ + "-" + std::to_string(id) + ": " + ServerError(answer.get());
    }
  } catch (const Failure& f) {
    failed = f.what();
  } catch (const Interrupted&) {
    failed = "a signal stopped the cancelling";
  }
  // Forgotten whatever the outcome, so neither a second call nor the destructor tries these ids
  // again.
  submitted_.clear();
  // Both results are predicates; the caller supplies the subject, such as the job ids, which it
  // must take from Submitted() before this call clears them.
  return failed.empty() ? "were cancelled" : "may still be queued (cancelling them failed: " + Quoted(failed) + ")";
}

void ListPrinters(std::ostream& out, bool json, const SignalWatch& signals, const RunDeadline& deadline) {
  CupsServer server(signals, deadline);
  PrinterListing listing;
  listing.server = server.Where();
  listing.defaultPrinter = DefaultPrinter(server);
  for (const PrinterState& listed : QueryPrinters(server)) {
    ListedPrinter p;
    p.name = listed.name;
    // CUPS queue names ignore case, so a default of "office" still marks the queue "Office".
    p.isDefault = strcasecmp(listed.name.c_str(), listing.defaultPrinter.c_str()) == 0;
    p.model = listed.model;
    p.state = listed.StateWord();
    p.accepting = listed.accepting;
    p.reason = listed.Reason();
    p.reasons = listed.reasons;
    // A queue may vanish between the list and this query; it is then still listed, without its
    // defaults.
    if (const std::optional<PrinterState> full = QueryPrinter(server, listed.name)) {
      for (const char* option : kListedOptions) {
        const std::string value = DefaultOf(full->attributes.get(), option);
        if (!value.empty()) p.defaults.emplace_back(option, value);
      }
    }
    if (const std::unique_ptr<QueuePpd> ppd = QueuePpd::Fetch(server, listed.name))
      for (const PpdOption& o : ppd->Options()) {
        // This copy hides the outer loop's queue of the same name until the block ends. Its
        // choices can be reworded below without touching the PPD's own.
        ListedPpdOption listed{o.keyword, o.text, o.choices, o.marked};
        for (std::string& c : listed.choices)  // as lpoptions -l shows a custom choice
          if (c == "Custom") c = o.keyword == "PageSize" ? "Custom.WIDTHxHEIGHT" : "Custom.VALUE";
        p.options.push_back(std::move(listed));
      }
    listing.printers.push_back(std::move(p));
  }
  if (json) out << DumpJson(PrinterListingJson(listing));
  else PrintPrinterListing(out, listing);
}

// Writes *none only when it returns an empty list, so the caller must pass a valid pointer and
// should look at the list first.
std::vector<sheafexchange::PrinterChoice> DescribePrinters(const SignalWatch& signals, const RunDeadline& deadline,
                                                           std::string* none) {
  std::vector<sheafexchange::PrinterChoice> printers;
  try {
    CupsServer server(signals, deadline, kPromptSeconds);
    const std::string byDefault = DefaultPrinter(server);
    for (const PrinterState& listed : QueryPrinters(server)) {
      sheafexchange::PrinterChoice p;
      p.name = listed.name;
      p.isDefault = strcasecmp(listed.name.c_str(), byDefault.c_str()) == 0;
      const std::optional<PrinterState> full = QueryPrinter(server, listed.name);
      // Unlike ListPrinters, this drops a queue that vanished after the listing, as there are no
      // attributes to build choices from.
      if (!full) continue;
      ipp_t* attributes = full->attributes.get();
      ipp_attribute_t* copies = ippFindAttribute(attributes, "copies-supported", IPP_TAG_RANGE);
      if (copies != nullptr) {
        int upper = 1;
        // A reported range of 0-9999 becomes 1 up to the smaller of 9999 and kMaxCopies; the outer
        // max keeps the upper end from falling below the lower. Without the attribute,
        // PrinterChoice keeps its initial range.
        p.minCopies = std::max(1, ippGetRange(copies, 0, &upper));
        p.maxCopies = std::max(p.minCopies, std::min(upper, sheafexchange::kMaxCopies));
      }
      for (const char* option :
           {sheafexchange::kSidesOption, sheafexchange::kMediaOption, sheafexchange::kColourOption}) {
        ipp_attribute_t* supported =
            ippFindAttribute(attributes, (std::string(option) + "-supported").c_str(), IPP_TAG_ZERO);
        if (supported == nullptr) continue;
        sheafexchange::PrinterOption o{option, DefaultOf(attributes, option), {}};
        // ippGetString gives null for a value that is not a string. Such values are skipped, and
        // an option left with none is not offered.
        for (int i = 0; i < ippGetCount(supported); ++i)
          if (const char* value = ippGetString(supported, i, nullptr)) o.supported.push_back(value);
        if (!o.supported.empty()) p.options.push_back(std::move(o));
      }
      printers.push_back(std::move(p));
    }
  } catch (const Failure& f) {  // the window opens all the same, and says why it offers no printer
    // Once the run's deadline has passed, the failure ends the run instead of becoming a note in
    // the window.
    if (deadline.Passed()) throw;
    *none = f.what();
    return {};
  }
  // Reached when the server did answer, either with no queues or with queues that had all gone by
  // the time they were queried.
  if (printers.empty()) *none = "CUPS lists no printers";
  return printers;
}

}  // namespace sheafcast
