// The viewer the host plays: one document with its bookmark tree, the page in
// view and the bookmarks pane's selection; the menus and their items; the
// alerts and print jobs the module produced. It knows nothing of tables or
// of the record: the host's tables translate calls into these operations.
//
// Handles given out (documents, menus, items) are addresses of records this
// object owns, and stay valid as long as it lives: a removed menu is kept,
// only no longer found.
#pragma once

#include "plugin/abi/host_abi.h"

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/callback_registry.h"
#include "sheafhost/lib/host_switches.h"

namespace sheafhost {

using sheafexchange::ViewMove;

// The extension identifier the host gives the module.
inline const ASExtension kExtensionID = reinterpret_cast<ASExtension>(0x5EAF0001);

struct Bookmark {
  std::string title;
  int parent = -1;                 // index, -1 at the top level
  ViewMove move = ViewMove::None;  // what performing its action does to the view
  ASInt32 page = -1;               // for GoToPage
  std::vector<int> children;
  int next = -1;     // next sibling
  bool open = true;  // its branch shown open in the pane when the document opens
};

struct PrintJob {
  ASInt32 first, last, psLevel;
  ASBool binaryOK, shrinkToFit;
  int bookmark = -1;  // the selected bookmark whose turn printed it (Print sets it); -1: none
};

struct MenuItem {
  std::string title, name;
  bool marked = false;
  bool builtin = false;  // the viewer's own: running it toggles its mark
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

class ViewerModel {
 public:
  explicit ViewerModel(const HostSwitches& switches);
  ViewerModel(const ViewerModel&) = delete;
  ViewerModel& operator=(const ViewerModel&) = delete;

  // ---- documents --------------------------------------------------------------
  // Opens one document of `pages` pages, without bookmarks, as the active one.
  void OpenDocument(ASInt32 pages);
  void SetOpenDocuments(ASInt32 count, bool active);  // AVAppGetNumDocs, AVAppGetActiveDoc
  ASInt32 NumDocs() const { return numDocs_; }
  bool HasActiveDoc() const { return hasActiveDoc_; }
  ASInt32 PageCount() const { return pageCount_; }
  void SetPageCount(ASInt32 pages) { pageCount_ = pages; }
  ASInt32 CurrentPage() const { return currentPage_; }
  void SetCurrentPage(ASInt32 page) { currentPage_ = page; }

  // A bookmark going to `page` (-1: its action leaves the view where it is).
  int AddBookmark(const std::string& title, ASInt32 page, int parent = -1);
  int AddBookmark(const std::string& title, ViewMove move, ASInt32 page, int parent);
  // Whether the pane shows the bookmark's branch open when the document opens.
  void SetOpen(int index, bool open) { bookmarks_[size_t(index)].open = open; }
  int BookmarkCount() const { return int(bookmarks_.size()); }
  const Bookmark& BookmarkAt(int index) const { return bookmarks_[size_t(index)]; }
  const std::vector<int>& TopLevel() const { return topLevel_; }
  // Index of the first bookmark titled so, -1 when none is.
  int IndexOfTitle(const std::string& title) const;
  // What the view does when the bookmark's action is performed.
  void PerformAction(int index);

  // The bookmarks pane's selection, bookmark indices in the pane's order.
  void Select(std::vector<int> indices) { selection_ = std::move(indices); }
  void AddToSelection(int index) { selection_.push_back(index); }
  const std::vector<int>& Selection() const { return selection_; }
  // The selection as AVDocGetBookmarks hands it out: an array the module frees.
  ASInt32 HandOutSelection(PDBookmark** out);
  // ASfree: only arrays handed out are freed; anything else counts as a bad free.
  void Free(void* block);
  int OutstandingArrays() const { return outstandingArrays_; }
  int BadFrees() const { return badFrees_; }

  static PDBookmark HandleOf(int index) { return PDBookmark{ASUns32(index + 1), 1}; }
  int IndexOf(PDBookmark b) const;  // -1 for no bookmark of this document

  // The view's objects, null where the switches say there is none.
  AVDoc ActiveDoc() { return hasActiveDoc_ ? reinterpret_cast<AVDoc>(&doc_) : nullptr; }
  AVPageView PageView() { return reinterpret_cast<AVPageView>(&pageView_); }
  PDDoc DocumentBehindView() { return switches_.hasPDDoc ? reinterpret_cast<PDDoc>(&pdDoc_) : nullptr; }
  AVMenubar Menubar() { return switches_.hasMenubar ? reinterpret_cast<AVMenubar>(&menubar_) : nullptr; }
  // The parent PDBookmarkGetParent reports, -1 for none.
  int ReportedParentOf(int index) const {
    const int parent = bookmarks_[size_t(index)].parent;
    return parent < 0 && switches_.parentChainLoops ? index : parent;
  }
  bool IsMenubar(AVMenubar m) const { return static_cast<const void*>(m) == &menubar_; }

  // ---- menus --------------------------------------------------------------------
  void AddMenu(const std::string& name);
  void RemoveMenu(const std::string& name);
  Menu* FindMenu(const std::string& name);
  MenuItem* FindItem(const std::string& name);
  const std::list<Menu>& Menus() const { return menus_; }
  MenuItem* NewItem(const std::string& title, const std::string& name, ASExtension owner);
  // Puts the item at `before` (appended when out of range).
  static void AddToMenu(Menu* menu, MenuItem* item, ASInt32 before);
  void SetPaneItem(PaneItem state);  // "ShowHideBookmarks" in the "View" menu
  // Runs an item: a built-in one toggles its mark, the module's calls its
  // execute procedure. Answers whether anything ran (not for null).
  bool RunItem(MenuItem* item);
  // Asks the item's compute-enabled procedure, as the viewer does before a menu shows.
  bool IsEnabled(const std::string& itemName);
  // Chooses the item as a user would: only when enabled. Answers whether it ran.
  bool Choose(const std::string& itemName);
  // Runs the item without asking whether it is enabled.
  bool Execute(const std::string& itemName) { return RunItem(FindItem(itemName)); }

  // ---- which selected bookmark a print job is for ------------------------------------
  // The module works through the selection one bookmark at a time: it asks for
  // the bookmark's next sibling first and, when there is none, climbs: each
  // parent and that parent's next sibling. So a next-sibling question about
  // anything but the parent just handed out starts the turn of that bookmark, and a
  // job printed belongs to the turn it is printed in.
  void NoteNextAskedOf(int index);
  void NoteParentGiven(int index) { parentGiven_ = index; }
  int BookmarkOfTurn() const { return turn_; }

  // ---- what the module produced ---------------------------------------------------
  void Alert(const std::string& text);
  void Print(const PrintJob& job);
  const std::vector<std::string>& Alerts() const { return alerts_; }
  const std::vector<PrintJob>& Jobs() const { return jobs_; }
  void ClearOutput() {
    alerts_.clear();
    jobs_.clear();
    turn_ = parentGiven_ = -1;
  }
  // While set, jobs and alerts go to `into` alone (a preview run): not to the
  // record, not to the observers. Null: as usual.
  struct Diverted {
    std::vector<PrintJob> jobs;
    std::vector<std::string> alerts;
  };
  void DivertOutput(Diverted* into) { diverted_ = into; }
  void OnAlert(std::function<void(const std::string&)> f) { onAlert_ = std::move(f); }
  void OnPrint(std::function<void(const PrintJob&)> f) { onPrint_ = std::move(f); }

  // "doc", "menu:Extensions", "item:...": the name of a handle of this model, "" otherwise.
  std::string Label(const void* handle) const;

 private:
  const HostSwitches& switches_;
  ASInt32 numDocs_ = 0;
  bool hasActiveDoc_ = false;
  ASInt32 pageCount_ = 0;
  ASInt32 currentPage_ = 0;
  std::vector<Bookmark> bookmarks_;
  std::vector<int> topLevel_;
  std::vector<int> selection_;
  int outstandingArrays_ = 0;
  int badFrees_ = 0;

  std::list<Menu> menus_;    // a list keeps its elements in place
  std::list<Menu> removed_;  // removed menus, kept so their handles stay valid
  std::deque<MenuItem> items_;

  std::vector<std::string> alerts_;
  std::vector<PrintJob> jobs_;
  int turn_ = -1, parentGiven_ = -1;
  Diverted* diverted_ = nullptr;
  std::function<void(const std::string&)> onAlert_;
  std::function<void(const PrintJob&)> onPrint_;

  char doc_ = 0, pageView_ = 0, pdDoc_ = 0, menubar_ = 0;  // addresses serve as handles
};

}  // namespace sheafhost
