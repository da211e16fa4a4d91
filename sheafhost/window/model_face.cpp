/*
 * Lets the window read and drive the viewer model, and turns changes in the model into events.
 * Alerts and print jobs arrive through callbacks that Observe installs; a change of page or of the
 * bookmark pane's mark is found by Notice, which compares the model with the last state seen.
 * Calls that may move the view therefore end with Notice, and the callbacks run it before passing
 * on their own event.
 */
#include "sheafhost/window/model_face.h"

#include "plugin/abi/menu_names.h"
#include "sheafhost/lib/document_file.h"

namespace sheafwindow {

ModelFace::ModelFace(sheafhost::ViewerModel& model, std::function<void(bool stop)> stopPrinting)
    : m_model(model), m_stopPrinting(std::move(stopPrinting)) {
  m_seen = Now();
}

// The model's callbacks capture this object, so they are removed before it goes; the model must
// outlive the face.
ModelFace::~ModelFace() { Observe(nullptr); }

std::vector<std::string> ModelFace::Menus() const {
  std::vector<std::string> names;
  for (const sheafhost::Menu& m : m_model.Menus()) names.push_back(m.name);
  return names;
}

std::vector<FaceItem> ModelFace::ItemsOf(const std::string& menu) {
  std::vector<FaceItem> out;
  sheafhost::Menu* m = m_model.FindMenu(menu);
  if (m == nullptr) return out;
  // The names first: a compute-enabled procedure may change the menu.
  std::vector<std::string> names;
  for (const sheafhost::MenuItem* i : m->items) names.push_back(i->name);
  for (const std::string& name : names) {
    const bool enabled = m_model.IsEnabled(name);
    // The item is looked up again after IsEnabled, since that call may have removed it; an item
    // that has gone is left out.
    if (const sheafhost::MenuItem* i = m_model.FindItem(name)) out.push_back({i->name, i->title, enabled, i->marked});
  }
  return out;
}

bool ModelFace::IsMarked(const std::string& item) const {
  const sheafhost::MenuItem* i = m_model.FindItem(item);
  return i != nullptr && i->marked;
}

bool ModelFace::Choose(const std::string& item) {
  const bool ran = m_model.Choose(item);
  // Runs whether or not the item ran.
  Notice();
  return ran;
}

bool ModelFace::HasDocument() const { return m_model.NumDocs() > 0 && m_model.HasActiveDoc(); }
int ModelFace::PageCount() const { return m_model.PageCount(); }
int ModelFace::PageInView() const { return m_model.CurrentPage(); }
std::vector<int> ModelFace::TopLevel() const { return m_model.TopLevel(); }
std::vector<int> ModelFace::ChildrenOf(int bookmark) const { return m_model.BookmarkAt(bookmark).children; }
std::string ModelFace::TitleOf(int bookmark) const { return m_model.BookmarkAt(bookmark).title; }
bool ModelFace::IsOpen(int bookmark) const { return m_model.BookmarkAt(bookmark).open; }
std::vector<int> ModelFace::Selection() const { return m_model.Selection(); }
void ModelFace::SetSelection(const std::vector<int>& inOrder) { m_model.Select(inOrder); }

void ModelFace::PerformAction(int bookmark) {
  m_model.PerformAction(bookmark);
  Notice();
}

void ModelFace::GoToPage(int page) {
  m_model.SetCurrentPage(page);
  Notice();
}

void ModelFace::OpenDocument(const sheafexchange::DocumentDescription& document) {
  sheafhost::OpenDocument(m_model, document);
  Notice();
}

void ModelFace::StopPrinting(bool stop) {
  if (m_stopPrinting) m_stopPrinting(stop);
}

void ModelFace::Observe(FaceEvents* events) {
  m_events = events;
  // Starts from the present state, so a new observer isn't told of changes made before it came.
  m_seen = Now();
  // Without an observer both callbacks are cleared and the model no longer refers to this object.
  if (events == nullptr) {
    m_model.OnAlert(nullptr);
    m_model.OnPrint(nullptr);
    return;
  }
  m_model.OnAlert([this](const std::string& text) {
    Notice();
    if (m_events) m_events->Alert(text);
  });
  // The plug-in performs a bookmark's action just before printing its range,
  // so the view is brought up to date first.
  m_model.OnPrint([this](const sheafhost::PrintJob& job) {
    Notice();
    if (m_events) m_events->Printed(job);
  });
}

ModelFace::Seen ModelFace::Now() const { return {m_model.CurrentPage(), IsMarked(kShowHideBookmarksItem)}; }

// Sends one event for any difference, even when page and mark changed together. The new state is
// stored before ViewChanged, so a handler that leads back here finds nothing new and the calls
// end. Going from page 3 to 4 tells the observer once; a further look at page 4 says nothing.
void ModelFace::Notice() {
  const Seen now = Now();
  if (now.page == m_seen.page && now.paneMarked == m_seen.paneMarked) return;
  m_seen = now;
  if (m_events) m_events->ViewChanged();
}

}  // namespace sheafwindow
