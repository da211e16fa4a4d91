/*
 * Keeps the viewer's state in plain records and changes it as the host's calls ask. Bookmarks are
 * indices into one vector, linked by parent, children and next; menus and items live in containers
 * that do not move their elements, since their addresses are the handles. Procedures of the module
 * are reached through CallbackRegistry. Alerts and jobs go to the record and its observer, or to
 * the diverted buffer, and a job takes its bookmark from the turn that the next-sibling questions
 * set.
 */
#include "sheafhost/lib/viewer_model.h"

#include <algorithm>
#include <cstdlib>

namespace sheafhost {

// Only a reference to the switches is kept: they must outlive this object, and later changes to
// them take effect.
ViewerModel::ViewerModel(const HostSwitches& switches) : switches_(switches) {
  AddMenu("Extensions");
  AddMenu("AboutExtensions");
  AddMenu("View");
  SetPaneItem(PaneItem::Marked);
}

// ---- documents ------------------------------------------------------------------

void ViewerModel::OpenDocument(ASInt32 pages) {
  numDocs_ = 1;
  hasActiveDoc_ = true;
  pageCount_ = pages;
  currentPage_ = 0;
  bookmarks_.clear();
  topLevel_.clear();
  selection_.clear();
}

void ViewerModel::SetOpenDocuments(ASInt32 count, bool active) {
  numDocs_ = count;
  hasActiveDoc_ = active;
}

int ViewerModel::AddBookmark(const std::string& title, ASInt32 page, int parent) {
  return AddBookmark(title, page >= 0 ? ViewMove::GoToPage : ViewMove::None, page, parent);
}

int ViewerModel::AddBookmark(const std::string& title, ViewMove move, ASInt32 page, int parent) {
  Bookmark b;
  b.title = title;
  b.move = move;
  b.page = move == ViewMove::GoToPage ? page : -1;
  b.parent = parent;
  bookmarks_.push_back(std::move(b));
  const int index = int(bookmarks_.size()) - 1;
  // Taken after the push_back, which may move the vector's elements and leave an earlier reference
  // dangling.
  std::vector<int>& level = parent >= 0 ? bookmarks_[size_t(parent)].children : topLevel_;
  // The last sibling so far gets the new one as its next: adding 0, 1 and 2 at the top level links
  // 0 to 1 and 1 to 2.
  if (!level.empty()) bookmarks_[size_t(level.back())].next = index;
  level.push_back(index);
  return index;
}

int ViewerModel::IndexOfTitle(const std::string& title) const {
  for (size_t i = 0; i < bookmarks_.size(); ++i)
    if (bookmarks_[i].title == title) return int(i);
  return -1;
}

void ViewerModel::PerformAction(int index) {
  if (index < 0 || index >= int(bookmarks_.size())) return;
  const Bookmark& b = bookmarks_[size_t(index)];
  // Relative moves need a page to move to; a document without pages has none.
  const bool relative = b.move != ViewMove::None && b.move != ViewMove::GoToPage;
  if (relative && pageCount_ <= 0) return;
  switch (b.move) {
    case ViewMove::None: break;
    case ViewMove::GoToPage: currentPage_ = b.page; break;
    case ViewMove::FirstPage: currentPage_ = 0; break;
    case ViewMove::LastPage: currentPage_ = pageCount_ - 1; break;
    // In a document of 10 pages, page 9 stays at 9.
    case ViewMove::NextPage: currentPage_ = std::min(currentPage_ + 1, pageCount_ - 1); break;
    case ViewMove::PrevPage: currentPage_ = std::max(currentPage_ - 1, 0); break;
  }
}

ASInt32 ViewerModel::HandOutSelection(PDBookmark** out) {
  const ASInt32 count = switches_.overrideCount ? switches_.selectedCount : ASInt32(selection_.size());
  // The array is always the host's, also for a count of 0, and is freed by the module.
  const size_t n = selection_.size();
  // malloc(0) may return null, so an empty selection still gets room for one element.
  auto* array = static_cast<PDBookmark*>(std::malloc(sizeof(PDBookmark) * (n ? n : 1)));
  for (size_t i = 0; i < n; ++i) array[i] = HandleOf(selection_[i]);
  ++outstandingArrays_;
  *out = array;
  return count;
}

void ViewerModel::Free(void* block) {
  if (block == nullptr) return;
  // Goes by the number of arrays out, not by the address: with one out, a first call frees and a
  // second only raises badFrees_.
  if (outstandingArrays_ <= 0) {
    ++badFrees_;
    return;
  }
  --outstandingArrays_;
  std::free(block);
}

int ViewerModel::IndexOf(PDBookmark b) const {
  // Ids are index + 1, so that 0 means no bookmark: with 3 bookmarks, ids 1 to 3 give 0 to 2, and
  // 4 gives -1.
  if (b.id == 0 || b.id > bookmarks_.size() || b.gen != 1) return -1;
  return int(b.id) - 1;
}

// ---- menus ------------------------------------------------------------------------

void ViewerModel::AddMenu(const std::string& name) {
  if (FindMenu(name) == nullptr) menus_.push_back(Menu{name, {}, 0});
}

void ViewerModel::RemoveMenu(const std::string& name) {
  for (auto it = menus_.begin(); it != menus_.end(); ++it)
    if (it->name == name) {
      removed_.splice(removed_.end(), menus_, it);  // moves the node: its address stays
      return;
    }
}

Menu* ViewerModel::FindMenu(const std::string& name) {
  for (Menu& m : menus_)
    if (m.name == name) return &m;
  return nullptr;
}

MenuItem* ViewerModel::FindItem(const std::string& name) {
  for (Menu& m : menus_)
    for (MenuItem* i : m.items)
      if (i->name == name) return i;
  return nullptr;
}

MenuItem* ViewerModel::NewItem(const std::string& title, const std::string& name, ASExtension owner) {
  // A deque keeps references to its elements valid when it grows at the end, so the menus can hold
  // plain pointers.
  items_.push_back(MenuItem{});
  MenuItem& i = items_.back();
  i.title = title;
  i.name = name;
  i.owner = owner;
  return &i;
}

void ViewerModel::AddToMenu(Menu* menu, MenuItem* item, ASInt32 before) {
  if (menu == nullptr || item == nullptr) return;
  if (before < 0 || size_t(before) >= menu->items.size()) menu->items.push_back(item);
  else menu->items.insert(menu->items.begin() + before, item);
}

void ViewerModel::SetPaneItem(PaneItem state) {
  AddMenu("View");
  Menu* view = FindMenu("View");
  MenuItem* item = FindItem("ShowHideBookmarks");
  if (state == PaneItem::Missing) {
    // The item only leaves the menus; its record stays in items_ for handles still held. FindItem
    // then no longer sees it, so showing it again makes a new one.
    if (item != nullptr)
      for (Menu& m : menus_) m.items.erase(std::remove(m.items.begin(), m.items.end(), item), m.items.end());
    return;
  }
  if (item == nullptr) {
    item = NewItem("&Bookmarks", "ShowHideBookmarks", nullptr);
    item->builtin = true;
    view->items.push_back(item);
  }
  item->marked = state == PaneItem::Marked;
}

bool ViewerModel::RunItem(MenuItem* item) {
  if (item == nullptr) return false;
  if (item->builtin) {
    item->marked = !item->marked;
    return true;
  }
  if (item->execute == nullptr) return false;
  reinterpret_cast<AVExecuteProc>(CallbackRegistry::ProcedureOf(item->execute))(item->executeData);
  return true;
}

bool ViewerModel::IsEnabled(const std::string& itemName) {
  MenuItem* item = FindItem(itemName);
  if (item == nullptr) return false;
  // An item without a compute-enabled procedure counts as enabled.
  if (item->computeEnabled == nullptr) return true;
  auto proc = reinterpret_cast<AVComputeEnabledProc>(CallbackRegistry::ProcedureOf(item->computeEnabled));
  return proc(item->enabledData) != 0;
}

bool ViewerModel::Choose(const std::string& itemName) { return IsEnabled(itemName) && Execute(itemName); }

// ---- output ---------------------------------------------------------------------------

void ViewerModel::Alert(const std::string& text) {
  if (diverted_ != nullptr) return diverted_->alerts.push_back(text);
  alerts_.push_back(text);
  if (onAlert_) onAlert_(alerts_.back());
}

void ViewerModel::NoteNextAskedOf(int index) {
  // Say bookmark 4 has parent 2. Asked for the next of 4, the turn is 4; 2 is handed out as
  // parent, and asking for the next of 2 keeps the turn at 4. Asked for 2 again, without that
  // hand-out, the turn becomes 2.
  if (index < 0 || index != parentGiven_) turn_ = index;
  parentGiven_ = -1;  // the parent's turn may come later, as a bookmark selected in its own right
}

void ViewerModel::Print(const PrintJob& job) {
  if (diverted_ != nullptr) {
    diverted_->jobs.push_back(job);
    diverted_->jobs.back().bookmark = turn_;
    return;
  }
  jobs_.push_back(job);
  jobs_.back().bookmark = turn_;
  if (onPrint_) onPrint_(jobs_.back());
}

std::string ViewerModel::Label(const void* handle) const {
  if (handle == &doc_) return "doc";
  if (handle == &pageView_) return "pageView";
  if (handle == &pdDoc_) return "pdDoc";
  if (handle == &menubar_) return "menubar";
  for (const std::list<Menu>* list : {&menus_, &removed_})
    for (const Menu& m : *list)
      if (handle == &m) return "menu:" + m.name;
  for (const MenuItem& i : items_)
    if (handle == &i) return "item:" + i.name;
  return "";
}

}  // namespace sheafhost
