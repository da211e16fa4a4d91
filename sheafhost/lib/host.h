// The project's host, a thin face over its parts: the viewer model
// (documents, bookmarks, menus, output), the call log, the ABI tables that
// connect the module's calls to both, and the loader. Tests and tools reach
// each part through its accessor; what they may switch is in one record.
#pragma once

#include <memory>
#include <string>

#include "sheafhost/lib/abi_tables.h"
#include "sheafhost/lib/call_log.h"
#include "sheafhost/lib/callback_registry.h"
#include "sheafhost/lib/host_switches.h"
#include "sheafhost/lib/loader.h"
#include "sheafhost/lib/runs_trace_viewer.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafhost {

class Host {
 public:
  Host();  // one at a time (the tables' procedures reach it through a global)
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostSwitches& Switches() { return switches_; }
  ViewerModel& Viewer() { return viewer_; }
  const ViewerModel& Viewer() const { return viewer_; }
  CallLog& Log() { return log_; }
  const CallLog& Log() const { return log_; }
  AbiTables& Tables() { return tables_; }
  Loader& Module() { return loader_; }
  const Loader& Module() const { return loader_; }
  CallbackRegistry& Callbacks() { return callbacks_; }

  // The usual way through: load, run the protocol, use the menus.
  // The module loaded sees only this run's trace viewer (runs_trace_viewer.h).
  bool LoadModule(const std::string& path, std::string* error);
  bool RunLoading(std::string* failedStep = nullptr) { return loader_.RunLoading(failedStep); }
  bool IsEnabled(const std::string& item) { return viewer_.IsEnabled(item); }
  bool Choose(const std::string& item) { return viewer_.Choose(item); }
  bool Execute(const std::string& item) { return viewer_.Execute(item); }

 private:
  // In this order: the module is freed first, the record and switches last.
  HostSwitches switches_;
  CallLog log_{switches_};
  CallbackRegistry callbacks_;
  ViewerModel viewer_{switches_};
  AbiTables tables_{viewer_, log_, callbacks_};
  Loader loader_{tables_};
  std::unique_ptr<RunsTraceViewer> traceViewer_;  // put back before the module is freed
};

}  // namespace sheafhost
