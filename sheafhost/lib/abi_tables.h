// The host's side of the binary interface: the thirteen tables the module
// imports, each instance with its own procedures (a slot) so the record shows
// which instance a call came through; the version offers; atoms. Each
// operation is translated into the viewer model and written to the call log.
// This is the only part of the host built from the operation lists.
//
// One AbiTables is current at a time: the procedures are plain __cdecl
// functions and reach their tables through that.
#pragma once

#include "plugin/abi/host_abi.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sheafhost/lib/call_log.h"
#include "sheafhost/lib/callback_registry.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafhost {

// The host's own statement of the tables the module imports, in its order,
// each with the least version the host offers by default. Kept apart from
// the module's list, so that tests check the module against a second account.
struct HostTable {
  const char* name;
  ASVersion minimum;
};
inline constexpr HostTable kHostTables[] = {
    {"AcroSupport", 0x60000},  {"Core", 0x50000},        {"Cos", 0x60000},       {"PDModel", 0x60000},
    {"PDFEditWrite", 0x60000}, {"PDFEditRead", 0x60000}, {"PDSysFont", 0x40000}, {"PagePDEContent", 0x60000},
    {"AcroView", 0x60000},     {"PDSWrite", 0x60000},    {"PDSRead", 0x60000},   {"ASExtra", 0x60000},
    {"AcroColorHFT", 0x60000}};
inline constexpr size_t kHostTableCount = std::size(kHostTables);

// One instance of a table the host hands out for a version request.
struct TableOffer {
  ASVersion version;   // answered for requests at exactly this version
  ASVersion reported;  // what HFTGetVersion says of it
};

// Told of each call's start and end on the host's side (e.g. to time it).
class CallObserver {
 public:
  virtual ~CallObserver() = default;
  virtual void Entered() = 0;
  virtual void Left() = 0;
};

class AbiTables {
 public:
  AbiTables(ViewerModel& viewer, CallLog& log, CallbackRegistry& callbacks);
  ~AbiTables();
  AbiTables(const AbiTables&) = delete;
  AbiTables& operator=(const AbiTables&) = delete;

  // By default every table is offered at its minimum version, reporting it.
  void SetOffers(const std::string& table, std::vector<TableOffer> offers);
  static ASVersion MinimumVersion(const std::string& table);  // 0 for a table not in the list

  // The Core table handed over in the SDK data at setup.
  HFT SdkCore() { return instances_[0].entries.data(); }
  // The atom for a text, made when new (without a record of it).
  ASAtom Atom(const std::string& text);

  void SetCallObserver(CallObserver* observer) { observer_ = observer; }

  // A person stopped the command: from then on each AVDocPrintPages returns
  // at once and records no job, until printing is let go on again.
  void StopPrinting(bool stop) { printingStopped_ = stop; }
  bool PrintingStopped() const { return printingStopped_; }

  // The name the record gives a handle: "doc", "item:...", "cb3", "Core@0x50000", "null", or "?".
  std::string Label(const void* handle) const;

 private:
  template <int S>
  friend struct Slot;
  static AbiTables& Current();

  struct Instance {
    std::string table;
    std::string label;
    ASVersion reported;
    std::vector<void*> entries;
  };
  int NewInstance(const std::string& table, const std::string& label, ASVersion reported);
  void RebuildInstances();
  void Record(const char* op, std::string args, std::string result);

#define SHEAFHOST_DECLARE_HANDLER(sel, result, name, params, args) result On_##name params;
  HOST_CORE_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_ACROSUPPORT_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_ACROVIEW_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_PDMODEL_OPS(SHEAFHOST_DECLARE_HANDLER)
#undef SHEAFHOST_DECLARE_HANDLER

  ViewerModel& viewer_;
  CallLog& log_;
  CallbackRegistry& callbacks_;
  CallObserver* observer_ = nullptr;
  bool printingStopped_ = false;
  int via_ = 0;  // slot of the table the current call came through
  std::map<std::string, std::vector<TableOffer>> offers_;
  std::vector<Instance> instances_;
  std::map<std::pair<std::string, ASVersion>, int> offered_;  // -> instance
  std::map<std::string, ASAtom> atoms_;
  std::vector<std::string> atomNames_;
};

std::string Hex(ASUns32 v);

}  // namespace sheafhost
