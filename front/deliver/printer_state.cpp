/*
 * Asks the CUPS server about its printers over IPP and turns the answers into PrinterState values.
 * QueryPrinter describes one printer and keeps the whole answer for later checks; QueryPrinters
 * lists them all with just the attributes a state needs. Both fill their states through Take, one
 * attribute at a time. DefaultPrinter looks in the environment and the lpoptions files before it
 * asks the server. Errors in the two queries are thrown as Failure, while a printer that is not
 * found gives an empty result.
 */
#include "front/deliver/printer_state.h"

#include <cups/cups.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/printable.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

// What QueryPrinters asks for; the names must match those Take looks for, so a new field needs
// both.
const char* const kStateAttributes[] = {"printer-name",
                                        "printer-state",
                                        "printer-state-message",
                                        "printer-state-reasons",
                                        "printer-is-accepting-jobs",
                                        "printer-make-and-model"};

void AddRequester(ipp_t* request) {
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
}

// Gives "" for a missing attribute or one that holds no string, as a std::string cannot be made
// from a null pointer.
std::string StringOf(ipp_attribute_t* a, int i = 0) {
  const char* s = a != nullptr ? ippGetString(a, i, nullptr) : nullptr;
  return s != nullptr ? s : "";
}

// Takes one attribute of a printer's into its state.
void Take(PrinterState& p, ipp_attribute_t* a) {
  // The separators between groups have no name.
  if (ippGetName(a) == nullptr) return;
  const std::string name = ippGetName(a);
  if (name == "printer-name") p.name = StringOf(a);
  else if (name == "printer-state") p.state = ippGetInteger(a, 0);
  else if (name == "printer-state-message") p.message = StringOf(a);
  else if (name == "printer-is-accepting-jobs") p.accepting = ippGetBoolean(a, 0) != 0;
  else if (name == "printer-make-and-model") p.model = StringOf(a);
  else if (name == "printer-state-reasons")
    for (int i = 0; i < ippGetCount(a); ++i)
      if (StringOf(a, i) != "none") p.reasons.push_back(StringOf(a, i));
}

// The Default line of an lpoptions file ("Default NAME[/INSTANCE] ..."), or "".
std::string LpoptionsDefault(const std::string& path) {
  std::ifstream in(path);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, name;
    if (words >> kind >> name && (kind == "Default" || kind == "default")) found = name.substr(0, name.find('/'));
  }
  return found;
}

}  // namespace

// Every state other than stopped and processing reads as idle.
std::string PrinterState::StateWord() const {
  return state == IPP_PSTATE_STOPPED ? "stopped" : state == IPP_PSTATE_PROCESSING ? "printing" : "idle";
}

// The printer's own message wins; the reason keywords are joined only when it is empty.
std::string PrinterState::Reason() const {
  if (!message.empty()) return message;
  std::string r;
  for (const std::string& s : reasons) r += (r.empty() ? "" : ", ") + s;
  return r;
}

// Empty when the printer can take a job. Both faults are named when both hold: "is stopped and is
// not accepting jobs", followed by the reason CUPS gives, if any. A printer that is busy printing
// is not refused.
std::string PrinterState::Refusal() const {
  std::string what;
  if (state == IPP_PSTATE_STOPPED) what = "is stopped";
  if (!accepting) what += std::string(what.empty() ? "" : " and ") + "is not accepting jobs";
  if (what.empty()) return "";
  const std::string why = Reason();
  return what + (why.empty() ? "" : " (CUPS: " + sheafexchange::Quoted(why) + ")");
}

std::string PrinterUri(const std::string& name) {
  char uri[HTTP_MAX_URI];
  // The coding flag percent-encodes characters in the name that a URI cannot hold as they are.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name.c_str());
  return uri;
}

std::optional<PrinterState> QueryPrinter(CupsServer& server, const std::string& name) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(name).c_str());
  AddRequester(request);
  // All attributes, unlike the list in QueryPrinters, because the answer also has to carry the
  // "-supported" values that job options are checked against.
  const char* const all[] = {"all"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, all);
  IppMessage answer = server.Send(request, "/");
  const ipp_status_t status = ippGetStatusCode(answer.get());
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
  // The IPP success codes end at this one, so answers such as "ok, but some attributes were
  // ignored" are still used.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw Failure("the CUPS server at " + server.Where() + " does not describe printer " + sheafexchange::Quoted(name) +
                  " (" + ippErrorString(status) + ")");
  PrinterState p;
  for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a != nullptr; a = ippNextAttribute(answer.get()))
    if (ippGetGroupTag(a) == IPP_TAG_PRINTER) Take(p, a);
  // An answer without a name keeps the name that was asked for.
  if (p.name.empty()) p.name = name;
  // Moved only after the walk above, which still reads from `answer`. The state now owns the
  // message, and pointers to its attributes hold only as long as it does.
  p.attributes = std::move(answer);
  return p;
}

std::vector<PrinterState> QueryPrinters(CupsServer& server) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  AddRequester(request);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(sizeof kStateAttributes / sizeof *kStateAttributes), nullptr, kStateAttributes);
  IppMessage answer = server.Send(request, "/");
  const ipp_status_t status = ippGetStatusCode(answer.get());
  std::vector<PrinterState> printers;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return printers;  // none at all
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw Failure("the CUPS server at " + server.Where() + " does not list its printers (" + ippErrorString(status) +
                  ")");
  // Each printer's attributes in a group of their own, between separators.
  for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a != nullptr;) {
    if (ippGetGroupTag(a) != IPP_TAG_PRINTER) {
      a = ippNextAttribute(answer.get());
      continue;
    }
    PrinterState p;
    for (; a != nullptr && ippGetGroupTag(a) == IPP_TAG_PRINTER; a = ippNextAttribute(answer.get())) Take(p, a);
    // A group without a printer name is dropped.
    if (!p.name.empty()) printers.push_back(std::move(p));
  }
  return printers;
}

// The first source that names a printer wins: LPDEST, PRINTER, the user's lpoptions, the system's
// lpoptions, then the server's default. The name is not checked to exist. Empty means that there
// is no default.
std::string DefaultPrinter(CupsServer& server) {
  if (const char* env = std::getenv("LPDEST"); env != nullptr && *env) return env;
  // "lp" is passed over here, so the search goes on to the lpoptions files.
  if (const char* env = std::getenv("PRINTER"); env != nullptr && *env && std::string(env) != "lp") return env;
  if (const char* home = std::getenv("HOME")) {
    std::string user = LpoptionsDefault(std::string(home) + "/.cups/lpoptions");
    if (!user.empty()) return user;
  }
  const char* root = std::getenv("CUPS_SERVERROOT");
  std::string system = LpoptionsDefault(std::string(root != nullptr && *root ? root : "/etc/cups") + "/lpoptions");
  if (!system.empty()) return system;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  AddRequester(request);
  const char* const name[] = {"printer-name"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, name);
  IppMessage answer = server.Send(request, "/");
  // An error status counts as "no default" and is not thrown, unlike in the queries above.
  if (ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) return "";
  return StringOf(ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME));
}

}  // namespace sheafcast
