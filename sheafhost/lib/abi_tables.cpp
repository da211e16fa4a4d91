/*
 * Answers the module's calls, which arrive through tables of plain function pointers. A call lands
 * in a procedure of one slot, which notes the slot in via_, tells the observer and forwards to the
 * matching On_ handler of the current AbiTables. The handler does the work, mostly in the viewer
 * model, and logs the call under that instance's label. An AbiTables must be alive before any
 * procedure is called, and a change of offers rebuilds the instances, so table pointers taken
 * earlier must not be used afterwards.
 */
#include "sheafhost/lib/abi_tables.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace sheafhost {

// Set by the constructor and cleared by the destructor. The procedures get no argument that could
// carry the object, so they find it here.
static AbiTables* gCurrent = nullptr;

AbiTables& AbiTables::Current() {
  // With no host alive there is nothing to answer from, so the process ends here rather than going
  // on through a null pointer.
  if (gCurrent == nullptr) std::abort();
  return *gCurrent;
}

std::string Hex(ASUns32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", unsigned(v));
  return buf;
}

static std::string Dec(long long v) { return std::to_string(v); }
// Null is written without quotes, so the record tells it from an empty text, which shows as a pair
// of quotes.
static std::string Quote(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }

// ---------------------------------------------------------------------------
// Table procedures. Each table instance the host hands out gets its own set of
// procedures (one slot), so the record shows which instance a call came through.

constexpr int kSlots = 64;

// Tells the observer, if any, of a call's start and end on the host's side.
class ObservedCall {
 public:
  // The pointer is kept for the whole call, so Left goes to the observer that got Entered even if
  // SetCallObserver changes it in between.
  explicit ObservedCall(CallObserver* o) : m_observer(o) {
    if (m_observer) m_observer->Entered();
  }
  // As a destructor this runs after the handler has made its answer, and also when the handler
  // throws.
  ~ObservedCall() {
    if (m_observer) m_observer->Left();
  }
  ObservedCall(const ObservedCall&) = delete;
  ObservedCall& operator=(const ObservedCall&) = delete;

 private:
  CallObserver* m_observer;
};

// The number S makes each slot's procedures separate functions with their own addresses. That is
// how a bare function pointer can tell which table instance it was called through.
template <int S>
struct Slot {
// via_ has to be set before the handler runs, because Record reads it to find the label.
#define SHEAFHOST_THUNK(sel, result, name, params, args) \
  static result HOST_CALL name params {                  \
    AbiTables& t = AbiTables::Current();                 \
    t.via_ = S;                                          \
    ObservedCall observed(t.observer_);                  \
    return t.On_##name args;                             \
  }
  HOST_CORE_OPS(SHEAFHOST_THUNK)
  HOST_ACROSUPPORT_OPS(SHEAFHOST_THUNK)
  HOST_ACROVIEW_OPS(SHEAFHOST_THUNK)
  HOST_PDMODEL_OPS(SHEAFHOST_THUNK)
#undef SHEAFHOST_THUNK
};

// Indexed directly by selector; the extra entry makes the selector count itself a valid index. The
// braces leave null wherever a selector has no operation.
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
#define SHEAFHOST_SUPPORT(sel, result, name, params, args) p.support[sel] = reinterpret_cast<void*>(&Slot<S>::name);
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

// The slot is a template argument and so must be known at compile time. The pack expands to
// MakeSlotProcs<0>() up to MakeSlotProcs<63>().
template <size_t... I>
static std::array<SlotProcs, sizeof...(I)> MakeAllSlots(std::index_sequence<I...>) {
  return {MakeSlotProcs<int(I)>()...};
}

static const std::array<SlotProcs, kSlots>& AllSlots() {
  // Built on first use and kept until the program ends, so hosts made one after another share
  // these procedures.
  static const std::array<SlotProcs, kSlots> slots = MakeAllSlots(std::make_index_sequence<kSlots>());
  return slots;
}

// ---------------------------------------------------------------------------

AbiTables::AbiTables(ViewerModel& viewer, CallLog& log, CallbackRegistry& callbacks)
    : viewer_(viewer), log_(log), callbacks_(callbacks) {
  // A throw here leaves the first host in place, since the destructor, which clears gCurrent, does
  // not run for an object whose constructor threw.
  if (gCurrent != nullptr) throw std::logic_error("only one host at a time");
  gCurrent = this;
  for (const HostTable& t : kHostTables) offers_[t.name] = {{t.minimum, t.minimum}};
  RebuildInstances();
}

AbiTables::~AbiTables() { gCurrent = nullptr; }

ASVersion AbiTables::MinimumVersion(const std::string& table) {
  for (const HostTable& t : kHostTables)
    if (table == t.name) return t.minimum;
  return 0;
}

// Replaces all earlier offers of this table; an empty list withdraws it. Every instance is made
// anew, those of other tables and SdkCore's included, so their old pointers become invalid.
void AbiTables::SetOffers(const std::string& table, std::vector<TableOffer> offers) {
  offers_[table] = std::move(offers);
  RebuildInstances();
}

int AbiTables::NewInstance(const std::string& table, const std::string& label, ASVersion reported) {
  // The index in instances_ is also the slot number, which is what lets Record look up the label
  // by via_. Instances must therefore only be appended.
  const int slot = int(instances_.size());
  // Slots 0 to 63 exist and slot 0 goes to the SDK's Core, so at most 63 offers fit.
  if (slot >= kSlots) throw std::length_error("too many table instances");
  const SlotProcs& p = AllSlots()[size_t(slot)];
  Instance inst{table, label, reported, {}};
  // The address of entries is the table handle the module gets. Tables outside these four receive
  // four null entries, which still gives each an address of its own for Label and HFTGetVersion to
  // recognise.
  if (table == "Core") inst.entries.assign(p.core.begin(), p.core.end());
  else if (table == "AcroSupport") inst.entries.assign(p.support.begin(), p.support.end());
  else if (table == "AcroView") inst.entries.assign(p.view.begin(), p.view.end());
  else if (table == "PDModel") inst.entries.assign(p.model.begin(), p.model.end());
  else inst.entries.assign(4, nullptr);  // never called
  instances_.push_back(std::move(inst));
  return slot;
}

void AbiTables::RebuildInstances() {
  instances_.clear();
  offered_.clear();
  NewInstance("Core", "Core@sdk", kHandshakeVersion);  // slot 0: the Core of the SDK data
  // offers_ is sorted by name, so the default tables take slots 1 to 13 in that order: ASExtra 1,
  // AcroColorHFT 2, AcroSupport 3, AcroView 4, Core 5 and so on. If a table lists one version
  // twice, the later offer answers for it.
  for (auto& [table, list] : offers_)
    for (const TableOffer& o : list)
      offered_[{table, o.version}] = NewInstance(table, table + "@" + Hex(o.version), o.reported);
}

ASAtom AbiTables::Atom(const std::string& text) {
  if (atomNames_.empty()) atomNames_.push_back("");  // atom 0 is no atom
  auto it = atoms_.find(text);
  if (it != atoms_.end()) return it->second;
  // An atom is its text's index in atomNames_, so the first text gets 1 and the next new one 2.
  // ASExtensionMgrGetHFT uses the index to get the name back.
  const ASAtom a = ASAtom(atomNames_.size());
  atoms_[text] = a;
  atomNames_.push_back(text);
  return a;
}

void AbiTables::Record(const char* op, std::string args, std::string result) {
  log_.Record(op, std::move(args), std::move(result), instances_[size_t(via_)].label);
}

// The first owner that knows the handle names it: the viewer, then the callbacks, then the tables,
// whose addresses are only compared, not followed.
std::string AbiTables::Label(const void* handle) const {
  if (handle == nullptr) return "null";
  if (handle == kExtensionID) return "ext";
  std::string label = viewer_.Label(handle);
  if (label.empty()) label = callbacks_.Label(handle);
  if (!label.empty()) return label;
  for (const Instance& inst : instances_)
    if (handle == inst.entries.data()) return inst.label;
  return "?";
}

// Id 0 shows as none and id 1 as bm0, so the record counts from zero, as the action labels do.
static std::string Bm(PDBookmark b) { return b.id == 0 ? "none" : "bm" + std::to_string(b.id - 1); }

// ---------------------------------------------------------------------------
// Core

HFT AbiTables::On_ASExtensionMgrGetHFT(ASAtom name, ASVersion version) {
  // The bound check keeps an atom that was never made from reading past the names.
  const std::string table = name < atomNames_.size() ? atomNames_[name] : "?";
  HFT t = nullptr;
  // Only the exact version matches. By default Core at 0x50000 is found, while 0x50001 gives a
  // null table, recorded as null.
  auto it = offered_.find({table, version});
  if (it != offered_.end()) t = instances_[size_t(it->second)].entries.data();
  Record("ASExtensionMgrGetHFT", table + ", " + Hex(version), Label(t));
  return t;
}

ASAtom AbiTables::On_ASAtomFromString(const char* text) {
  const ASAtom a = Atom(text);
  Record("ASAtomFromString", Quote(text), Dec(a));
  return a;
}

ASCallback AbiTables::On_ASCallbackCreate(ASExtension extension, void* procedure) {
  const ASCallback cb = callbacks_.Create(extension, procedure);
  Record("ASCallbackCreate", Label(extension), Label(cb));
  return cb;
}

// ---------------------------------------------------------------------------
// AcroSupport

ASVersion AbiTables::On_HFTGetVersion(HFT table) {
  // Stays so when the pointer belongs to no instance. Otherwise the answer is the offer's reported
  // version, which may differ from the version it was requested by.
  ASVersion v = kNoVersion;
  for (const Instance& inst : instances_)
    if (table == inst.entries.data()) v = inst.reported;
  Record("HFTGetVersion", Label(table), Hex(v));
  return v;
}

void AbiTables::On_ASfree(void* block) {
  Record("ASfree", block ? "array" : "null", "");
  viewer_.Free(block);
}

// ---------------------------------------------------------------------------
// AcroView

ASInt32 AbiTables::On_AVAppGetNumDocs(void) {
  Record("AVAppGetNumDocs", "", Dec(viewer_.NumDocs()));
  return viewer_.NumDocs();
}

AVDoc AbiTables::On_AVAppGetActiveDoc(void) {
  const AVDoc d = viewer_.ActiveDoc();
  Record("AVAppGetActiveDoc", "", Label(d));
  return d;
}

AVMenubar AbiTables::On_AVAppGetMenubar(void) {
  const AVMenubar m = viewer_.Menubar();
  Record("AVAppGetMenubar", "", Label(m));
  return m;
}

AVMenu AbiTables::On_AVMenubarAcquireMenuByName(AVMenubar menubar, const char* name) {
  // A foreign menubar or a null name gives null and touches no count. Each success adds one to
  // acquired, which AVMenuRelease takes off again.
  Menu* m = viewer_.IsMenubar(menubar) && name ? viewer_.FindMenu(name) : nullptr;
  if (m) ++m->acquired;
  Record("AVMenubarAcquireMenuByName", Label(menubar) + ", " + Quote(name), Label(m));
  return reinterpret_cast<AVMenu>(m);
}

AVMenuItem AbiTables::On_AVMenubarAcquireMenuItemByName(AVMenubar menubar, const char* name) {
  MenuItem* i = viewer_.IsMenubar(menubar) && name ? viewer_.FindItem(name) : nullptr;
  if (i) ++i->acquired;
  Record("AVMenubarAcquireMenuItemByName", Label(menubar) + ", " + Quote(name), Label(i));
  return reinterpret_cast<AVMenuItem>(i);
}

void AbiTables::On_AVMenuRelease(AVMenu menu) {
  Record("AVMenuRelease", Label(menu), "");
  if (menu) --reinterpret_cast<Menu*>(menu)->acquired;
}

void AbiTables::On_AVMenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 before) {
  Record("AVMenuAddMenuItem", Label(menu) + ", " + Label(item) + ", " + Dec(before), "");
  ViewerModel::AddToMenu(reinterpret_cast<Menu*>(menu), reinterpret_cast<MenuItem*>(item), before);
}

AVMenuItem AbiTables::On_AVMenuItemNew(const char* title, const char* name, AVMenu submenu, ASBool longMenusOnly,
                                       char shortcut, ASUns16 flags, AVIcon icon, ASExtension owner) {
  // The viewer's item takes only title, name and owner; the other arguments go no further than the
  // record.
  MenuItem* i = viewer_.NewItem(title ? title : "", name ? name : "", owner);
  Record("AVMenuItemNew",
         Quote(title) + ", " + Quote(name) + ", " + Label(submenu) + ", " + Dec(longMenusOnly) + ", " + Dec(shortcut) +
             ", " + Dec(flags) + ", " + Label(icon) + ", " + Label(owner),
         Label(i));
  return reinterpret_cast<AVMenuItem>(i);
}

void AbiTables::On_AVMenuItemSetExecuteProc(AVMenuItem item, ASCallback procedure, void* clientData) {
  Record("AVMenuItemSetExecuteProc", Label(item) + ", " + Label(procedure) + ", " + (clientData ? "data" : "null"), "");
  if (auto* i = reinterpret_cast<MenuItem*>(item)) {
    i->execute = procedure;
    i->executeData = clientData;
  }
}

void AbiTables::On_AVMenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback procedure, void* clientData) {
  Record("AVMenuItemSetComputeEnabledProc",
         Label(item) + ", " + Label(procedure) + ", " + (clientData ? "data" : "null"), "");
  if (auto* i = reinterpret_cast<MenuItem*>(item)) {
    i->computeEnabled = procedure;
    i->enabledData = clientData;
  }
}

ASBool AbiTables::On_AVMenuItemIsMarked(AVMenuItem item) {
  const ASBool marked = item && reinterpret_cast<MenuItem*>(item)->marked ? 1 : 0;
  Record("AVMenuItemIsMarked", Label(item), Dec(marked));
  return marked;
}

void AbiTables::On_AVMenuItemExecute(AVMenuItem item) {
  // Recorded before the item runs. Calls the module makes meanwhile then follow it in the log, and
  // they would overwrite the via_ that gives this entry its label.
  Record("AVMenuItemExecute", Label(item), "");
  viewer_.RunItem(reinterpret_cast<MenuItem*>(item));
}

void AbiTables::On_AVMenuItemRelease(AVMenuItem item) {
  Record("AVMenuItemRelease", Label(item), "");
  if (item) --reinterpret_cast<MenuItem*>(item)->acquired;
}

ASInt32 AbiTables::On_AVDocGetBookmarks(AVDoc doc, ASInt32 filter, PDBookmark** out) {
  // The selection comes from the viewer whatever doc and filter say; both are only recorded.
  const ASInt32 count = viewer_.HandOutSelection(out);
  Record("AVDocGetBookmarks", Label(doc) + ", " + Dec(filter), Dec(count));
  return count;
}

AVPageView AbiTables::On_AVDocGetPageView(AVDoc doc) {
  const AVPageView v = viewer_.PageView();
  Record("AVDocGetPageView", Label(doc), Label(v));
  return v;
}

void AbiTables::On_AVDocPerformAction(AVDoc doc, PDAction action) {
  // Undoes the numbering of PDBookmarkGetAction, where an id is the index plus one. With three
  // bookmarks, ids 1 to 3 give 0 to 2, while 0 and 4 give -1. The range is tested unsigned, before
  // the conversion to int, so a huge id cannot pass as negative.
  const int index = action.id == 0 || action.id > ASUns32(viewer_.BookmarkCount()) ? -1 : int(action.id) - 1;
  Record("AVDocPerformAction", Label(doc) + ", " + (index < 0 ? std::string("none") : "action" + Dec(index)), "");
  viewer_.PerformAction(index);
}

ASInt32 AbiTables::On_AVPageViewGetPageNum(AVPageView pageView) {
  Record("AVPageViewGetPageNum", Label(pageView), Dec(viewer_.CurrentPage()));
  return viewer_.CurrentPage();
}

PDDoc AbiTables::On_AVDocGetPDDoc(AVDoc doc) {
  const PDDoc d = viewer_.DocumentBehindView();
  Record("AVDocGetPDDoc", Label(doc), Label(d));
  return d;
}

void AbiTables::On_AVDocPrintPages(AVDoc doc, ASInt32 firstPage, ASInt32 lastPage, ASInt32 psLevel, ASBool binaryOK,
                                   ASBool shrinkToFit) {
  // A stopped request is still logged, marked as stopped, but makes no print job. The call returns
  // nothing, so the module is not told.
  Record("AVDocPrintPages",
         Label(doc) + ", " + Dec(firstPage) + ", " + Dec(lastPage) + ", " + Dec(psLevel) + ", " + Dec(binaryOK) + ", " +
             Dec(shrinkToFit),
         printingStopped_ ? "stopped" : "");
  if (printingStopped_) return;
  viewer_.Print(PrintJob{firstPage, lastPage, psLevel, binaryOK, shrinkToFit});
}

void AbiTables::On_AVAlertNote(const char* text) {
  Record("AVAlertNote", Quote(text), "");
  viewer_.Alert(text ? text : "");
}

// ---------------------------------------------------------------------------
// PDModel

PDAction AbiTables::On_PDBookmarkGetAction(PDBookmark bookmark) {
  const int index = viewer_.IndexOf(bookmark);
  // Index plus one, so that id 0 is free to mean no action.
  const PDAction a{index < 0 ? 0u : ASUns32(index + 1), 1};
  Record("PDBookmarkGetAction", Bm(bookmark), index < 0 ? "none" : "action" + Dec(index));
  return a;
}

PDBookmark AbiTables::On_PDBookmarkGetNext(PDBookmark bookmark) {
  const int index = viewer_.IndexOf(bookmark);
  // -1 stands for no next bookmark, whether the given one is unknown or the last; the module then
  // gets the zero handle.
  const int next = index >= 0 ? viewer_.BookmarkAt(index).next : -1;
  const PDBookmark b = next >= 0 ? ViewerModel::HandleOf(next) : PDBookmark{0, 0};
  Record("PDBookmarkGetNext", Bm(bookmark), Bm(b));
  viewer_.NoteNextAskedOf(index);
  return b;
}

PDBookmark AbiTables::On_PDBookmarkGetParent(PDBookmark bookmark) {
  const int index = viewer_.IndexOf(bookmark);
  const int parent = index >= 0 ? viewer_.ReportedParentOf(index) : -1;
  const PDBookmark b = parent >= 0 ? ViewerModel::HandleOf(parent) : PDBookmark{0, 0};
  Record("PDBookmarkGetParent", Bm(bookmark), Bm(b));
  // Also called with -1 when no parent was given.
  viewer_.NoteParentGiven(parent);
  return b;
}

ASBool AbiTables::On_PDBookmarkIsValid(PDBookmark bookmark) {
  const ASBool valid = viewer_.IndexOf(bookmark) >= 0 ? 1 : 0;
  Record("PDBookmarkIsValid", Bm(bookmark), Dec(valid));
  return valid;
}

ASInt32 AbiTables::On_PDDocGetNumPages(PDDoc document) {
  Record("PDDocGetNumPages", Label(document), Dec(viewer_.PageCount()));
  return viewer_.PageCount();
}

}  // namespace sheafhost
