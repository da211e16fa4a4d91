/*
 * Loads a module and attaches a trace viewer object to its handle, dropping the earlier one first
 * because a successful load frees the earlier module.
 */
#include "sheafhost/lib/host.h"

namespace sheafhost {

Host::Host() { tables_.Atom("SheafHost"); }

bool Host::LoadModule(const std::string& path, std::string* error) {
  traceViewer_.reset();
  if (!loader_.Load(path, error)) return false;
  traceViewer_ = std::make_unique<RunsTraceViewer>(static_cast<HMODULE>(loader_.Handle()));
  return true;
}

}  // namespace sheafhost
