#include "sheafhost/lib/host.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace sheafhost {

const char* const kTableNames[13] = {"AcroSupport", "Core",    "Cos",         "PDModel",  "PDFEditWrite",
                                     "PDFEditRead", "PDSysFont", "PagePDEContent", "AcroView", "PDSWrite",
                                     "PDSRead",     "ASExtra", "AcroColorHFT"};
static const ASVersion kMinimumVersions[13] = {0x60000, 0x50000, 0x60000, 0x60000, 0x60000, 0x60000, 0x40000,
                                               0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000};

static Host* gCurrent = nullptr;

Host& Host::Current() {
  if (gCurrent == nullptr) std::abort();
  return *gCurrent;
}

std::string Hex(ASUns32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", unsigned(v));
  return buf;
}
std::string BesideThisProgram(const std::string& file) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + file;
}

static std::string Dec(long long v) { return std::to_string(v); }
static std::string Quote(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }

// ---------------------------------------------------------------------------
// Table procedures. Each table instance the host hands out gets its own set of
// procedures (one slot), so the record shows which instance a call came through.

constexpr int kSlots = 64;

// Adds the time until it goes out of scope to the host's side of the calls.
class HostSideTimer {
 public:
  explicit HostSideTimer(Host& h) : m_host(h.timing ? &h : nullptr) {
    if (m_host) QueryPerformanceCounter(&m_start);
  }
  ~HostSideTimer() {
    if (!m_host) return;
    LARGE_INTEGER end, f;
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&f);
    m_host->hostSeconds += double(end.QuadPart - m_start.QuadPart) / double(f.QuadPart);
  }

 private:
  Host* m_host;
  LARGE_INTEGER m_start{};
};

template <int S>
struct Slot {
#define SHEAFHOST_THUNK(sel, result, name, params, args) \
  static result HOST_CALL name params {                   \
    Host& h = Host::Current();                            \
    h.via = S;                                            \
    HostSideTimer timer(h);                               \
    return h.On_##name args;                              \
  }
  HOST_CORE_OPS(SHEAFHOST_THUNK)
  HOST_ACROSUPPORT_OPS(SHEAFHOST_THUNK)
  HOST_ACROVIEW_OPS(SHEAFHOST_THUNK)
  HOST_PDMODEL_OPS(SHEAFHOST_THUNK)
#undef SHEAFHOST_THUNK
};

struct SlotProcs {
  std::array<void*, kCoreSelectors + 1> core{};
  std::array<void*, kAcroSupportSelectors + 1> support{};
  std::array<void*, kAcroViewSelectors + 1> view{};
  std::array<void*, kPDModelSelectors + 1> model{};
};

template <int S>
static SlotProcs MakeSlotProcs() {
  SlotProcs p;
#define SHEAFHOST_CORE(sel, result, name, params, args) p.core[sel] = reinterpret_cast<void*>(&Slot<S>::name);
#define SHEAFHOST_SUPPORT(sel, result, name, params, args) \
  p.support[sel] = reinterpret_cast<void*>(&Slot<S>::name);
#define SHEAFHOST_VIEW(sel, result, name, params, args) p.view[sel] = reinterpret_cast<void*>(&Slot<S>::name);
#define SHEAFHOST_MODEL(sel, result, name, params, args) p.model[sel] = reinterpret_cast<void*>(&Slot<S>::name);
  HOST_CORE_OPS(SHEAFHOST_CORE)
  HOST_ACROSUPPORT_OPS(SHEAFHOST_SUPPORT)
  HOST_ACROVIEW_OPS(SHEAFHOST_VIEW)
  HOST_PDMODEL_OPS(SHEAFHOST_MODEL)
#undef SHEAFHOST_CORE
#undef SHEAFHOST_SUPPORT
#undef SHEAFHOST_VIEW
#undef SHEAFHOST_MODEL
  return p;
}

template <size_t... I>
static std::array<SlotProcs, sizeof...(I)> MakeAllSlots(std::index_sequence<I...>) {
  return {MakeSlotProcs<int(I)>()...};
}

static const std::array<SlotProcs, kSlots>& AllSlots() {
  static const std::array<SlotProcs, kSlots> slots = MakeAllSlots(std::make_index_sequence<kSlots>());
  return slots;
}

// ---------------------------------------------------------------------------

Host::Host() : extensionID(reinterpret_cast<ASExtension>(0x5EAF0001)) {
  if (gCurrent != nullptr) throw std::logic_error("only one Host at a time");
  gCurrent = this;
  for (int i = 0; i < 13; ++i) offers_[kTableNames[i]] = {{kMinimumVersions[i], kMinimumVersions[i]}};
  RebuildInstances();
  windowsData[1] = ASUns32(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
  AddMenu("Extensions");
  AddMenu("AboutExtensions");
  AddMenu("View");
  SetPaneItem(PaneItem::Marked);
  On_ASAtomFromString("SheafHost");
  calls.clear();
}

Host::~Host() {
  UnloadModule();
  gCurrent = nullptr;
}

ASVersion Host::MinimumVersion(const std::string& table) {
  for (int i = 0; i < 13; ++i)
    if (table == kTableNames[i]) return kMinimumVersions[i];
  return 0;
}

void Host::SetOffers(const std::string& table, std::vector<TableOffer> offers) {
  offers_[table] = std::move(offers);
  RebuildInstances();
}

int Host::NewInstance(const std::string& table, const std::string& label, ASVersion reported) {
  const int slot = int(instances_.size());
  if (slot >= kSlots) throw std::length_error("too many table instances");
  const SlotProcs& p = AllSlots()[slot];
  Instance inst{table, label, reported, {}};
  if (table == "Core") inst.entries.assign(p.core.begin(), p.core.end());
  else if (table == "AcroSupport") inst.entries.assign(p.support.begin(), p.support.end());
  else if (table == "AcroView") inst.entries.assign(p.view.begin(), p.view.end());
  else if (table == "PDModel") inst.entries.assign(p.model.begin(), p.model.end());
  else inst.entries.assign(4, nullptr);  // never called
  instances_.push_back(std::move(inst));
  return slot;
}

void Host::RebuildInstances() {
  instances_.clear();
  offered_.clear();
  NewInstance("Core", "Core@sdk", kHandshakeVersion);  // slot 0: the Core of the SDK data
  for (auto& [table, list] : offers_)
    for (const TableOffer& o : list) offered_[{table, o.version}] = NewInstance(table, table + "@" + Hex(o.version), o.reported);
}

// ---------------------------------------------------------------------------
// Loading

bool Host::LoadModule(const std::string& path, std::string* error) {
  HMODULE m = LoadLibraryA(path.c_str());
  if (m == nullptr) {
    if (error) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  FARPROC main = GetProcAddress(m, kPlugInMainExport);
  if (main == nullptr) {
    FreeLibrary(m);
    if (error) *error = path + " does not export PlugInMain";
    return false;
  }
  module_ = m;
  return true;
}

void Host::UnloadModule() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
}

ASBool Host::CallPlugInMain(ASUns32 hostVersion, ASUns32* agreed) {
  auto main = reinterpret_cast<PlugInMainProcType>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), kPlugInMainExport)));
  setupProc = nullptr;
  return main(hostVersion, agreed, &setupProc, windowsData);
}

ASBool Host::CallSetup(ASUns32 handshakeVersion, ASUns32 sdkVersion) {
  sdk = PISDKData_V0200{};
  sdk.size = sizeof sdk;
  sdk.handshakeVersion = sdkVersion;
  sdk.extensionID = extensionID;
  sdk.coreHFT = instances_[0].entries.data();
  return setupProc(handshakeVersion, &sdk);
}

ASBool Host::CallHandshake(ASUns32 handshakeVersion) {
  handshake = PIHandshakeData_V0200{};
  handshake.size = sizeof handshake;
  handshake.handshakeVersion = handshakeVersion;
  handshake.appName = atoms_["SheafHost"];
  auto proc = reinterpret_cast<PIHandshakeProcType>(ProcedureOf(sdk.handshakeCallback));
  return proc(handshakeVersion, &handshake);
}

ASBool Host::CallLifecycle(ASCallback callback) {
  return reinterpret_cast<PILifecycleProcType>(ProcedureOf(callback))();
}

bool Host::RunLoading(std::string* failedStep) {
  auto fail = [&](const char* step) {
    if (failedStep) *failedStep = step;
    return false;
  };
  ASUns32 agreed = 0;
  if (!CallPlugInMain(kHandshakeVersion, &agreed) || setupProc == nullptr) return fail("PlugInMain");
  if (agreed != kHandshakeVersion) return fail("PlugInMain");
  if (!CallSetup(agreed) || sdk.handshakeCallback == nullptr) return fail("setup");
  if (!CallHandshake(agreed)) return fail("handshake");
  if (!CallLifecycle(handshake.exportHFTsCallback)) return fail("export");
  if (!CallLifecycle(handshake.importReplaceAndRegisterCallback)) return fail("import-replace-register");
  if (!CallLifecycle(handshake.initCallback)) return fail("init");
  return true;
}

// ---------------------------------------------------------------------------
// Documents and menus

void Host::OpenDocument(ASInt32 pages) {
  numDocs = 1;
  hasActiveDoc = true;
  hasPDDoc = true;
  pageCount = pages;
  currentPage = 0;
  bookmarks.clear();
  topLevel.clear();
  selection.clear();
}

int Host::AddBookmark(const std::string& title, int page, int parent) {
  Bookmark b;
  b.title = title;
  b.page = page;
  b.parent = parent;
  bookmarks.push_back(b);
  const int index = int(bookmarks.size()) - 1;
  std::vector<int>& level = parent >= 0 ? bookmarks[parent].children : topLevel;
  if (!level.empty()) bookmarks[level.back()].next = index;
  level.push_back(index);
  return index;
}

void Host::AddMenu(const std::string& name) {
  if (FindMenu(name) == nullptr) menus.push_back(Menu{name, {}, 0});
}

void Host::RemoveMenu(const std::string& name) {
  for (auto it = menus.begin(); it != menus.end(); ++it)
    if (it->name == name) {
      menus.erase(it);
      return;
    }
}

Menu* Host::FindMenu(const std::string& name) {
  for (Menu& m : menus)
    if (m.name == name) return &m;
  return nullptr;
}

MenuItem* Host::FindItem(const std::string& name) {
  for (Menu& m : menus)
    for (MenuItem* i : m.items)
      if (i->name == name) return i;
  return nullptr;
}

void Host::SetPaneItem(PaneItem state) {
  Menu* view = FindMenu("View");
  if (view == nullptr) {
    AddMenu("View");
    view = FindMenu("View");
  }
  MenuItem* item = FindItem("ShowHideBookmarks");
  if (state == PaneItem::Missing) {
    if (item != nullptr)
      for (Menu& m : menus)
        for (auto it = m.items.begin(); it != m.items.end(); ++it)
          if (*it == item) {
            m.items.erase(it);
            break;
          }
    return;
  }
  if (item == nullptr) {
    items.push_back(MenuItem{});
    item = &items.back();
    item->title = "&Bookmarks";
    item->name = "ShowHideBookmarks";
    item->builtin = true;
    view->items.push_back(item);
  }
  item->marked = state == PaneItem::Marked;
}

bool Host::IsEnabled(const std::string& itemName) {
  MenuItem* item = FindItem(itemName);
  if (item == nullptr) return false;
  if (item->computeEnabled == nullptr) return true;
  auto proc = reinterpret_cast<AVComputeEnabledProc>(ProcedureOf(item->computeEnabled));
  return proc(item->enabledData) != 0;
}

bool Host::Choose(const std::string& itemName) {
  if (!IsEnabled(itemName)) return false;
  return Execute(itemName);
}

bool Host::Execute(const std::string& itemName) {
  MenuItem* item = FindItem(itemName);
  if (item == nullptr) return false;
  if (item->builtin) {
    item->marked = !item->marked;
    return true;
  }
  if (item->execute == nullptr) return false;
  reinterpret_cast<AVExecuteProc>(ProcedureOf(item->execute))(item->executeData);
  return true;
}

// ---------------------------------------------------------------------------
// The record

void Host::Record(const char* op, std::string args, std::string result) {
  ++callCount;
  if (!recording) return;
  calls.push_back(Call{op, std::move(args), std::move(result), instances_[via].label});
}

std::vector<std::string> Host::Ops(const std::vector<std::string>& ops) const {
  std::vector<std::string> out;
  for (const Call& c : calls) {
    bool keep = ops.empty();
    for (const std::string& o : ops) keep = keep || c.op == o;
    if (keep) out.push_back(c.Text());
  }
  return out;
}

size_t Host::CountOf(const std::string& op) const {
  size_t n = 0;
  for (const Call& c : calls) n += c.op == op;
  return n;
}

std::string Host::Label(const void* handle) const {
  if (handle == nullptr) return "null";
  if (handle == &doc_) return "doc";
  if (handle == &pageView_) return "pageView";
  if (handle == &pdDoc_) return "pdDoc";
  if (handle == &menubar_) return "menubar";
  if (handle == extensionID) return "ext";
  for (const Menu& m : menus)
    if (handle == &m) return "menu:" + m.name;
  for (const MenuItem& i : items)
    if (handle == &i) return "item:" + i.name;
  for (const CallbackRec& c : callbacks)
    if (handle == &c) return "cb" + std::to_string(c.id);
  for (const Instance& inst : instances_)
    if (handle == inst.entries.data()) return inst.label;
  return "?";
}

int Host::BookmarkIndex(PDBookmark b) const {
  if (b.id == 0 || b.id > bookmarks.size() || b.gen != 1) return -1;
  return int(b.id) - 1;
}

static std::string Bm(PDBookmark b) { return b.id == 0 ? "none" : "bm" + std::to_string(b.id - 1); }

// ---------------------------------------------------------------------------
// Core

HFT Host::On_ASExtensionMgrGetHFT(ASAtom name, ASVersion version) {
  const int from = via;
  const std::string table = name < atomNames_.size() ? atomNames_[name] : "?";
  HFT t = nullptr;
  auto it = offered_.find({table, version});
  if (it != offered_.end()) t = instances_[it->second].entries.data();
  via = from;
  Record("ASExtensionMgrGetHFT", table + ", " + Hex(version), Label(t));
  return t;
}

ASAtom Host::On_ASAtomFromString(const char* text) {
  const int from = via;
  if (atomNames_.empty()) atomNames_.push_back("");  // atom 0 is no atom
  auto it = atoms_.find(text);
  ASAtom a;
  if (it != atoms_.end()) {
    a = it->second;
  } else {
    a = ASAtom(atomNames_.size());
    atoms_[text] = a;
    atomNames_.push_back(text);
  }
  via = from;
  Record("ASAtomFromString", Quote(text), Dec(a));
  return a;
}

ASCallback Host::On_ASCallbackCreate(ASExtension extension, void* procedure) {
  callbacks.push_back(CallbackRec{procedure, extension, int(callbacks.size()) + 1});
  ASCallback cb = reinterpret_cast<ASCallback>(&callbacks.back());
  Record("ASCallbackCreate", Label(extension), Label(cb));
  return cb;
}

// ---------------------------------------------------------------------------
// AcroSupport

ASVersion Host::On_HFTGetVersion(HFT table) {
  ASVersion v = kNoVersion;
  for (const Instance& inst : instances_)
    if (table == inst.entries.data()) v = inst.reported;
  Record("HFTGetVersion", Label(table), Hex(v));
  return v;
}

void Host::On_ASfree(void* block) {
  Record("ASfree", block ? "array" : "null", "");
  if (block == nullptr) return;
  if (outstandingArrays <= 0) {
    ++badFrees;
    return;
  }
  --outstandingArrays;
  std::free(block);
}

// ---------------------------------------------------------------------------
// AcroView

ASInt32 Host::On_AVAppGetNumDocs(void) {
  Record("AVAppGetNumDocs", "", Dec(numDocs));
  return numDocs;
}

AVDoc Host::On_AVAppGetActiveDoc(void) {
  AVDoc d = hasActiveDoc ? reinterpret_cast<AVDoc>(&doc_) : nullptr;
  Record("AVAppGetActiveDoc", "", Label(d));
  return d;
}

AVMenubar Host::On_AVAppGetMenubar(void) {
  AVMenubar m = hasMenubar ? reinterpret_cast<AVMenubar>(&menubar_) : nullptr;
  Record("AVAppGetMenubar", "", Label(m));
  return m;
}

AVMenu Host::On_AVMenubarAcquireMenuByName(AVMenubar menubar, const char* name) {
  Menu* m = menubar == reinterpret_cast<AVMenubar>(&menubar_) && name ? FindMenu(name) : nullptr;
  if (m) ++m->acquired;
  Record("AVMenubarAcquireMenuByName", Label(menubar) + ", " + Quote(name), Label(m));
  return reinterpret_cast<AVMenu>(m);
}

AVMenuItem Host::On_AVMenubarAcquireMenuItemByName(AVMenubar menubar, const char* name) {
  MenuItem* i = menubar == reinterpret_cast<AVMenubar>(&menubar_) && name ? FindItem(name) : nullptr;
  if (i) ++i->acquired;
  Record("AVMenubarAcquireMenuItemByName", Label(menubar) + ", " + Quote(name), Label(i));
  return reinterpret_cast<AVMenuItem>(i);
}

void Host::On_AVMenuRelease(AVMenu menu) {
  Record("AVMenuRelease", Label(menu), "");
  if (menu) --reinterpret_cast<Menu*>(menu)->acquired;
}

void Host::On_AVMenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 before) {
  Record("AVMenuAddMenuItem", Label(menu) + ", " + Label(item) + ", " + Dec(before), "");
  Menu* m = reinterpret_cast<Menu*>(menu);
  MenuItem* i = reinterpret_cast<MenuItem*>(item);
  if (before < 0 || size_t(before) >= m->items.size()) m->items.push_back(i);
  else m->items.insert(m->items.begin() + before, i);
}

AVMenuItem Host::On_AVMenuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly,
                                  char shortcut, ASUns16 flags, AVIcon icon, ASExtension owner) {
  items.push_back(MenuItem{});
  MenuItem& i = items.back();
  i.title = title ? title : "";
  i.name = name ? name : "";
  i.owner = owner;
  Record("AVMenuItemNew",
         Quote(title) + ", " + Quote(name) + ", " + Label(submenu) + ", " + Dec(longMenusOnly) + ", " +
             Dec(shortcut) + ", " + Dec(flags) + ", " + Label(icon) + ", " + Label(owner),
         Label(&i));
  return reinterpret_cast<AVMenuItem>(&i);
}

void Host::On_AVMenuItemSetExecuteProc(AVMenuItem item, ASCallback procedure, void* clientData) {
  Record("AVMenuItemSetExecuteProc", Label(item) + ", " + Label(procedure) + ", " + (clientData ? "data" : "null"),
         "");
  reinterpret_cast<MenuItem*>(item)->execute = procedure;
  reinterpret_cast<MenuItem*>(item)->executeData = clientData;
}

void Host::On_AVMenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback procedure, void* clientData) {
  Record("AVMenuItemSetComputeEnabledProc",
         Label(item) + ", " + Label(procedure) + ", " + (clientData ? "data" : "null"), "");
  reinterpret_cast<MenuItem*>(item)->computeEnabled = procedure;
  reinterpret_cast<MenuItem*>(item)->enabledData = clientData;
}

ASBool Host::On_AVMenuItemIsMarked(AVMenuItem item) {
  const ASBool marked = item && reinterpret_cast<MenuItem*>(item)->marked ? 1 : 0;
  Record("AVMenuItemIsMarked", Label(item), Dec(marked));
  return marked;
}

void Host::On_AVMenuItemExecute(AVMenuItem item) {
  Record("AVMenuItemExecute", Label(item), "");
  MenuItem* i = reinterpret_cast<MenuItem*>(item);
  if (i->builtin) i->marked = !i->marked;
  else if (i->execute) reinterpret_cast<AVExecuteProc>(ProcedureOf(i->execute))(i->executeData);
}

void Host::On_AVMenuItemRelease(AVMenuItem item) {
  Record("AVMenuItemRelease", Label(item), "");
  if (item) --reinterpret_cast<MenuItem*>(item)->acquired;
}

ASInt32 Host::On_AVDocGetBookmarks(AVDoc doc, ASInt32 filter, PDBookmark** out) {
  const ASInt32 count = overrideCount ? selectedCount : ASInt32(selection.size());
  // The array is always the host's, also for a count of 0, and is freed by the plug-in.
  const size_t n = selection.size();
  PDBookmark* array = static_cast<PDBookmark*>(std::malloc(sizeof(PDBookmark) * (n ? n : 1)));
  for (size_t i = 0; i < n; ++i) array[i] = HandleOf(selection[i]);
  ++outstandingArrays;
  *out = array;
  Record("AVDocGetBookmarks", Label(doc) + ", " + Dec(filter), Dec(count));
  return count;
}

AVPageView Host::On_AVDocGetPageView(AVDoc doc) {
  Record("AVDocGetPageView", Label(doc), "pageView");
  return reinterpret_cast<AVPageView>(&pageView_);
}

void Host::On_AVDocPerformAction(AVDoc doc, PDAction action) {
  const int index = action.id == 0 || action.id > bookmarks.size() ? -1 : int(action.id) - 1;
  Record("AVDocPerformAction", Label(doc) + ", " + (index < 0 ? std::string("none") : "action" + Dec(index)), "");
  if (index >= 0 && bookmarks[index].page >= 0) currentPage = bookmarks[index].page;
}

ASInt32 Host::On_AVPageViewGetPageNum(AVPageView pageView) {
  Record("AVPageViewGetPageNum", Label(pageView), Dec(currentPage));
  return currentPage;
}

PDDoc Host::On_AVDocGetPDDoc(AVDoc doc) {
  PDDoc d = hasPDDoc ? reinterpret_cast<PDDoc>(&pdDoc_) : nullptr;
  Record("AVDocGetPDDoc", Label(doc), Label(d));
  return d;
}

void Host::On_AVDocPrintPages(AVDoc doc, ASInt32 firstPage, ASInt32 lastPage, ASInt32 psLevel, ASBool binaryOK,
                              ASBool shrinkToFit) {
  Record("AVDocPrintPages",
         Label(doc) + ", " + Dec(firstPage) + ", " + Dec(lastPage) + ", " + Dec(psLevel) + ", " + Dec(binaryOK) +
             ", " + Dec(shrinkToFit),
         "");
  PrintJob job{firstPage, lastPage, psLevel, binaryOK, shrinkToFit};
  jobs.push_back(job);
  if (onPrint) onPrint(job);
}

void Host::On_AVAlertNote(const char* text) {
  Record("AVAlertNote", Quote(text), "");
  alerts.push_back(text ? text : "");
  if (onAlert) onAlert(alerts.back());
}

// ---------------------------------------------------------------------------
// PDModel

PDAction Host::On_PDBookmarkGetAction(PDBookmark bookmark) {
  const int index = BookmarkIndex(bookmark);
  PDAction a{index < 0 ? 0u : ASUns32(index + 1), 1};
  Record("PDBookmarkGetAction", Bm(bookmark), index < 0 ? "none" : "action" + Dec(index));
  return a;
}

PDBookmark Host::On_PDBookmarkGetNext(PDBookmark bookmark) {
  const int index = BookmarkIndex(bookmark);
  const PDBookmark next = index >= 0 && bookmarks[index].next >= 0 ? HandleOf(bookmarks[index].next) : PDBookmark{0, 0};
  Record("PDBookmarkGetNext", Bm(bookmark), Bm(next));
  return next;
}

PDBookmark Host::On_PDBookmarkGetParent(PDBookmark bookmark) {
  const int index = BookmarkIndex(bookmark);
  PDBookmark parent{0, 0};
  if (index >= 0 && bookmarks[index].parent >= 0) parent = HandleOf(bookmarks[index].parent);
  Record("PDBookmarkGetParent", Bm(bookmark), Bm(parent));
  return parent;
}

ASBool Host::On_PDBookmarkIsValid(PDBookmark bookmark) {
  const ASBool valid = BookmarkIndex(bookmark) >= 0 ? 1 : 0;
  Record("PDBookmarkIsValid", Bm(bookmark), Dec(valid));
  return valid;
}

ASInt32 Host::On_PDDocGetNumPages(PDDoc document) {
  Record("PDDocGetNumPages", Label(document), Dec(pageCount));
  return pageCount;
}

}  // namespace sheafhost
