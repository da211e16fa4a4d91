// What the viewer window needs from the viewer it shows, and nothing more:
// the menus with their items, the bookmark tree with the pane's selection,
// the page in view, and word of what the plug-in did meanwhile. The window
// draws only through this, so it stays apart from how the host keeps its
// model.
#pragma once

#include <string>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafwindow {

struct FaceItem {
  std::string name;   // the item's name, e.g. "ADBE:Sheafcast"
  std::string title;  // as shown; "&" marks the accelerator
  bool enabled = true;
  bool marked = false;
};

// What happens in the viewer while a command runs.
class FaceEvents {
 public:
  virtual void ViewChanged() = 0;                            // page in view, or the pane item's mark
  virtual void Alert(const std::string& text) = 0;           // the plug-in's alert; answered before it returns
  virtual void Printed(const sheafhost::PrintJob& job) = 0;  // as the viewer recorded it

 protected:
  ~FaceEvents() = default;
};

class ViewerFace {
 public:
  virtual ~ViewerFace() = default;

  // ---- menus (by the host's menu names: "View", "Extensions", "AboutExtensions", ...)
  virtual std::vector<std::string> Menus() const = 0;
  // The menu's items as they are now; asks each item whether it is enabled,
  // as the viewer does when the menu opens.
  virtual std::vector<FaceItem> ItemsOf(const std::string& menu) = 0;
  virtual bool IsMarked(const std::string& item) const = 0;
  // As a user chooses it: runs only when enabled. Answers whether it ran.
  virtual bool Choose(const std::string& item) = 0;

  // ---- the document
  virtual bool HasDocument() const = 0;
  virtual int PageCount() const = 0;
  virtual int PageInView() const = 0;  // zero-based
  virtual std::vector<int> TopLevel() const = 0;
  virtual std::vector<int> ChildrenOf(int bookmark) const = 0;
  virtual std::string TitleOf(int bookmark) const = 0;  // UTF-8
  // Whether its branch shows open when the document opens, as the document keeps it.
  virtual bool IsOpen(int bookmark) const = 0;
  // The pane's selection, in the order it was made.
  virtual std::vector<int> Selection() const = 0;
  virtual void SetSelection(const std::vector<int>& inOrder) = 0;
  // What a double-click on the bookmark does: the view follows its action.
  virtual void PerformAction(int bookmark) = 0;
  // The person pages: the page (zero-based, within the document) comes into view.
  virtual void GoToPage(int page) = 0;
  // Another document in place of the one shown (File > Open...): its tree,
  // its first page in view, nothing selected.
  virtual void OpenDocument(const sheafexchange::DocumentDescription& document) = 0;

  // ---- a command a person stops: printing takes no more jobs until let go on
  virtual void StopPrinting(bool stop) = 0;

  // ---- word of changes
  virtual void Observe(FaceEvents* events) = 0;
  // For a model without notifications of its own: tells the observer what
  // changed since it last looked. Cheap; the window calls it at every point
  // where the plug-in may have run.
  virtual void Notice() {}
};

}  // namespace sheafwindow
