/*
 * Prints what loading and commands left behind in the host: the call log and handshake record, the
 * menus, and the print jobs. It only reads that state, so a report shows whatever has happened by
 * the time it is called. The table and extension names come from logged calls, so they need
 * recording switched on during loading.
 */
#include "sheafhost/lib/report.h"

#include <iomanip>

namespace sheafhost {

void ReportLoading(const Host& host, std::ostream& out) {
  out << "Tables requested by the module:\n";
  for (const Call& c : host.Log().Calls())
    if (c.op == "ASExtensionMgrGetHFT")
      out << "  " << std::left << std::setw(28) << c.args << " -> " << (c.result == "null" ? "not given" : c.result)
          << "\n";
  out << "Handshake:\n";
  std::string name = "(none)";
  // The handshake holds the extension name as an atom number, so the text is recovered from the
  // logged call that returned that number. For example, a call with result "7" supplies the name
  // when extensionName is 7; the last match wins, and "(none)" stays when nothing matches.
  for (const Call& c : host.Log().Calls())
    if (c.op == "ASAtomFromString" && std::stoi(c.result) == host.Module().Handshake().extensionName) name = c.args;
  out << "  extension name     " << name << "\n";
  const PIHandshakeData_V0200& h = host.Module().Handshake();
  // A callback the handshake left null is listed as missing.
  const std::pair<const char*, ASCallback> callbacks[] = {
      {"export", h.exportHFTsCallback},
      {"import-replace-register", h.importReplaceAndRegisterCallback},
      {"init", h.initCallback},
      {"unload", h.unloadCallback}};
  for (const auto& [what, cb] : callbacks)
    out << "  " << std::left << std::setw(24) << what << (cb ? "registered" : "missing") << "\n";
}

void ReportMenus(const Host& host, std::ostream& out) {
  for (const Menu& m : host.Viewer().Menus()) {
    out << "Menu \"" << m.name << "\":";
    if (m.items.empty()) out << " (empty)";
    out << "\n";
    for (const MenuItem* i : m.items)
      out << "  " << std::left << std::setw(16) << i->title << " " << i->name << (i->marked ? " (marked)" : "") << "\n";
  }
}

void ReportJobs(const Host& host, std::ostream& out) {
  out << "Print jobs submitted: " << host.Viewer().Jobs().size() << "\n";
  if (host.Viewer().Jobs().empty()) return;
  out << "  job  first  last  pages\n";
  // Stored pages count from 0 and last is inclusive: first 2 and last 4 print as 3, 5 and 3 pages.
  int n = 0;
  for (const PrintJob& j : host.Viewer().Jobs())
    out << "  " << std::right << std::setw(3) << ++n << "  " << std::setw(5) << j.first + 1 << "  " << std::setw(4)
        << j.last + 1 << "  " << std::setw(5) << (j.last - j.first + 1) << "\n";
}

}  // namespace sheafhost
