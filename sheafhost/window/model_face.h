// The viewer face over the host's viewer model. The model tells of alerts
// and print jobs as they happen; the page in view and the pane item's mark
// it only keeps, so those are compared with what was last seen whenever the
// window gives it the chance (Notice).
#pragma once

#include <functional>

#include "sheafhost/lib/abi_tables.h"
#include "sheafhost/lib/viewer_model.h"
#include "sheafhost/window/viewer_face.h"

namespace sheafwindow {

class ModelFace : public ViewerFace {
 public:
  // stopPrinting: how printing is stopped and let go on (the host's tables).
  ModelFace(sheafhost::ViewerModel& model, std::function<void(bool stop)> stopPrinting);
  ~ModelFace() override;
  ModelFace(const ModelFace&) = delete;
  ModelFace& operator=(const ModelFace&) = delete;

  std::vector<std::string> Menus() const override;
  std::vector<FaceItem> ItemsOf(const std::string& menu) override;
  bool IsMarked(const std::string& item) const override;
  bool Choose(const std::string& item) override;

  bool HasDocument() const override;
  int PageCount() const override;
  int PageInView() const override;
  std::vector<int> TopLevel() const override;
  std::vector<int> ChildrenOf(int bookmark) const override;
  std::string TitleOf(int bookmark) const override;
  bool IsOpen(int bookmark) const override;
  std::vector<int> Selection() const override;
  void SetSelection(const std::vector<int>& inOrder) override;
  void PerformAction(int bookmark) override;
  void GoToPage(int page) override;
  void OpenDocument(const sheafexchange::DocumentDescription& document) override;
  void StopPrinting(bool stop) override;

  void Observe(FaceEvents* events) override;
  void Notice() override;

 private:
  struct Seen {
    int page;
    bool paneMarked;
  };
  Seen Now() const;

  sheafhost::ViewerModel& m_model;
  std::function<void(bool stop)> m_stopPrinting;
  FaceEvents* m_events = nullptr;
  Seen m_seen{};
};

// Lets the face look again as each of the module's calls returns, so the view
// follows every action the plug-in performs, not only those before a job.
class NoticeAfterEachCall : public sheafhost::CallObserver {
 public:
  explicit NoticeAfterEachCall(ViewerFace& face) : m_face(face) {}
  void Entered() override {}
  void Left() override { m_face.Notice(); }

 private:
  ViewerFace& m_face;
};

}  // namespace sheafwindow
