// A host for the plug-in: loads the module with LoadLibrary, drives the
// loading protocol, serves the thirteen tables and plays the viewer's side of
// every operation the plug-in calls (documents, bookmarks, menus, alerts,
// print jobs). Every operation is recorded with its arguments, in order.
//
// One Host is current at a time: the tables' procedures are plain __cdecl
// functions and reach the host through that.
#pragma once

#define HOST_ABI_NO_WRAPPERS
#include "host/host_abi.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sheafhost {

// The thirteen table names in the order the module imports them.
extern const char* const kTableNames[13];

struct Call {
  std::string op;      // operation name
  std::string args;    // its arguments, formatted
  std::string result;  // its answer, formatted ("" for none)
  std::string via;     // the table instance it was called through
  std::string Text() const { return op + "(" + args + ")"; }
};

// One instance of a table the host hands out for a version request.
struct TableOffer {
  ASVersion version;   // answered for requests at exactly this version
  ASVersion reported;  // what HFTGetVersion says of it
};

struct Bookmark {
  std::string title;
  int parent = -1;  // index, -1 at the top level
  int page = -1;    // page its action leads to; -1 leaves the view where it is
  std::vector<int> children;
  int next = -1;  // next sibling
};

struct PrintJob {
  ASInt32 first, last, psLevel;
  ASBool binaryOK, shrinkToFit;
};

struct MenuItem {
  std::string title, name;
  bool marked = false;
  bool builtin = false;
  ASCallback execute = nullptr, computeEnabled = nullptr;
  void* executeData = nullptr;
  void* enabledData = nullptr;
  ASExtension owner = nullptr;
  int acquired = 0;
};

struct Menu {
  std::string name;
  std::vector<MenuItem*> items;
  int acquired = 0;
};

enum class PaneItem { Missing, Marked, Unmarked };

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // ---- tables -------------------------------------------------------------
  // By default every table is offered at its minimum version, reporting it.
  void SetOffers(const std::string& table, std::vector<TableOffer> offers);
  static ASVersion MinimumVersion(const std::string& table);

  // ---- loading ------------------------------------------------------------
  bool LoadModule(const std::string& path, std::string* error);
  void UnloadModule();
  bool IsLoaded() const { return module_ != nullptr; }

  ASUns32 windowsData[2] = {0, 0};  // main window, instance
  PISetupSDKProcType setupProc = nullptr;
  PISDKData_V0200 sdk{};
  PIHandshakeData_V0200 handshake{};
  const ASExtension extensionID;

  ASBool CallPlugInMain(ASUns32 hostVersion, ASUns32* agreed);
  ASBool CallSetup(ASUns32 handshakeVersion, ASUns32 sdkVersion = kHandshakeVersion);
  ASBool CallHandshake(ASUns32 handshakeVersion = kHandshakeVersion);
  ASBool CallLifecycle(ASCallback callback);
  // PlugInMain, setup, handshake, export, import-replace-register, init.
  // Stops at the first false; says which step in *failedStep.
  bool RunLoading(std::string* failedStep = nullptr);

  // ---- callbacks ------------------------------------------------------------
  struct CallbackRec {
    void* procedure;
    ASExtension extension;
    int id;
  };
  std::deque<CallbackRec> callbacks;
  static void* ProcedureOf(ASCallback cb) { return reinterpret_cast<CallbackRec*>(cb)->procedure; }

  // ---- application and documents --------------------------------------------
  ASInt32 numDocs = 0;
  bool hasActiveDoc = false;
  bool hasMenubar = true;
  bool hasPDDoc = true;
  ASInt32 pageCount = 0;
  ASInt32 currentPage = 0;
  std::vector<Bookmark> bookmarks;
  std::vector<int> topLevel;       // indices of the top-level bookmarks, in order
  std::vector<int> selection;      // bookmark indices in the pane's order
  bool overrideCount = false;      // report selectedCount instead of selection.size()
  ASInt32 selectedCount = 0;
  int outstandingArrays = 0;       // handed out by AVDocGetBookmarks, not yet freed
  int badFrees = 0;

  // Opens one document as the active one.
  void OpenDocument(ASInt32 pages);
  int AddBookmark(const std::string& title, int page, int parent = -1);
  static PDBookmark HandleOf(int index) { return PDBookmark{ASUns32(index + 1), 1}; }

  // ---- menus ------------------------------------------------------------------
  std::deque<Menu> menus;
  std::deque<MenuItem> items;
  void AddMenu(const std::string& name);
  void RemoveMenu(const std::string& name);
  Menu* FindMenu(const std::string& name);
  MenuItem* FindItem(const std::string& name);
  void SetPaneItem(PaneItem state);  // "ShowHideBookmarks" in the "View" menu
  // Asks the item's compute-enabled procedure, as the host does before a menu shows.
  bool IsEnabled(const std::string& itemName);
  // Chooses the item as a user would: only when enabled. Answers whether it ran.
  bool Choose(const std::string& itemName);
  // Runs the item's execute procedure without asking whether it is enabled.
  bool Execute(const std::string& itemName);

  // ---- what the plug-in produced --------------------------------------------
  std::vector<std::string> alerts;
  std::vector<PrintJob> jobs;
  std::function<void(const std::string&)> onAlert;   // e.g. show it on screen
  std::function<void(const PrintJob&)> onPrint;

  // ---- the record -------------------------------------------------------------
  std::vector<Call> calls;
  bool recording = true;  // off: calls are only counted (for measuring)
  size_t callCount = 0;
  bool timing = false;       // on: the time spent on the host's side of calls adds up here
  double hostSeconds = 0;
  // The calls as "op(args)", only those whose op is in `ops` when given.
  std::vector<std::string> Ops(const std::vector<std::string>& ops = {}) const;
  size_t CountOf(const std::string& op) const;

  // ---- operations, reached from the tables --------------------------------------
#define SHEAFHOST_DECLARE_HANDLER(sel, result, name, params, args) result On_##name params;
  HOST_CORE_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_ACROSUPPORT_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_ACROVIEW_OPS(SHEAFHOST_DECLARE_HANDLER)
  HOST_PDMODEL_OPS(SHEAFHOST_DECLARE_HANDLER)
#undef SHEAFHOST_DECLARE_HANDLER

  int via = 0;  // slot of the table the current call came through

  static Host& Current();

 private:
  struct Instance {
    std::string table;
    std::string label;
    ASVersion reported;
    std::vector<void*> entries;
  };
  int NewInstance(const std::string& table, const std::string& label, ASVersion reported);
  void RebuildInstances();
  void Record(const char* op, std::string args, std::string result);
  std::string Label(const void* handle) const;
  int BookmarkIndex(PDBookmark b) const;

  void* module_ = nullptr;
  std::map<std::string, std::vector<TableOffer>> offers_;
  std::vector<Instance> instances_;
  std::map<std::pair<std::string, ASVersion>, int> offered_;  // -> instance
  std::map<std::string, ASAtom> atoms_;
  std::vector<std::string> atomNames_;
  char doc_ = 0, pageView_ = 0, pdDoc_ = 0, menubar_ = 0;  // addresses serve as handles
};

std::string Hex(ASUns32 v);

// Path of a file in the folder of the running program (the module, the
// trace viewer and the tests all land in one folder).
std::string BesideThisProgram(const std::string& file);

}  // namespace sheafhost
