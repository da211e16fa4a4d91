// The viewer's window as a person uses it, the frame that holds its pieces:
// the menu bar (menu_bar.h), the bookmarks pane on the left, the page in
// view on the right, a status bar ("Page 7 of 36", the last command's jobs)
// and, on request, a trace pane docked at its edge. What each command does
// is recorded (command_recorder.h) and reported as soon as it returns
// (command_report.h); alerts are message boxes owned by the window.
// Opening another document is in viewer_documents.cpp.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheafhost/window/bookmark_pane.h"
#include "sheafhost/window/command_loop.h"
#include "sheafhost/window/command_report.h"
#include "sheafhost/window/menu_bar.h"
#include "sheafhost/window/open_document.h"
#include "sheafhost/window/page_picture_cache.h"
#include "sheafhost/window/page_view.h"
#include "sheafhost/window/print_setup_dialog.h"
#include "sheafhost/window/selection_preview.h"
#include "sheafhost/window/viewer_face.h"

namespace sheafwindow {

struct ViewerWindowOptions {
  std::string title;               // the document's name (UTF-8); empty: no document
  std::string pagesDir;            // page pictures (exchange/page_pictures.h); empty: page numbers only
  std::string jobsOut;             // where each command's job report goes (exchange/job_lines.h); may be empty
  std::string jobsWhere;           // where the jobs end up, as the status bar says it
  bool trace = false;              // the trace pane open from the start
  DWORD progressBoxAfterMs = 250;  // a print lasting this long shows the progress box (a short one does not flash it)
  bool deliveryAnswers = false;    // the front answers in pagesDir as it writes each command's jobs
  std::vector<std::string> pageLabels;               // one per page (exchange/page_labels.h); empty: numbers only
  std::function<void(const std::string& line)> say;  // a line to the front (standard output)
  PreviewHooks preview;  // what the selection would print; none: the status bar does not say
  std::string
      printersFile;  // what File > Print Setup... offers, read once there (print_setup_dialog.h); empty: nothing
  size_t holdPrintAtJob = 0;  // a test's hold (exchange/test_holds.h); 0: none
  std::string viewOnly;       // why the document may only be viewed; empty: it prints
  std::string openAtStart;    // without a document: the file to ask the front for once shown (a Linux path)
};

class ViewerWindow : private FaceEvents {
 public:
  ViewerWindow(ViewerFace& face, ViewerWindowOptions options);
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // Creates the window, hidden (the module is given it before it loads);
  // false with *error when it cannot.
  bool Create(std::string* error);
  // Takes the face's menus, tree and view again (after the module loaded).
  void Refresh();
  // Shows the window, ready for a person, with the trace pane if asked for.
  void Show();
  // Runs the window's message loop until it is closed.
  int Run();

  HWND Handle() const { return m_window; }
  BookmarkPane& Pane() { return m_pane; }
  PageView& Page() { return m_page; }
  HWND StatusBar() const { return m_status; }
  HWND TracePane() const { return m_trace; }
  const ProgressBox& Progress() const { return m_loop.Progress(); }  // shown while a long print runs
  HWND SelectionTooltip() const { return m_preview.Tooltip(); }      // what a bookmark prints alone
  std::string StatusText(int part) const;
  static constexpr int kSummaryPart = 2;  // the status bar's part that says what the selection prints
  int CommandsReported() const { return m_report.Reported(); }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT m, WPARAM wp, LPARAM lp);

  void RunItem(const std::string& itemName);
  void SwitchPane();
  void TakeActivationBack();
  void SawWindow(HWND window);
  void PrintSetupAnswered();
  void AskForDocument();
  void OpenFile(const std::string& linuxPath);
  void OpenAnswered();
  bool ShowDocument(const std::string& descriptionFile, const std::string& viewOnly, std::string* error);
  bool Printable() const;
  std::wstring WindowTitle() const;
  std::string ViewOnlyStatus() const;

  void BuildFrame();  // the menus, the layout and the page in view, from the face
  void Layout();
  bool OnSplitter(LPARAM point) const;
  void ShowView();
  void Page(PageView::Move move);
  void ToggleTrace();
  void ToggleAloneColumn();
  void DockTrace();
  void SetStatus(int part, const std::string& text);
  template <typename Result>
  Result Unobserved(const std::function<Result()>& run);

  void ViewChanged() override;
  void Alert(const std::string& text) override;
  void Printed(const sheafhost::PrintJob& job) override;

  ViewerFace& m_face;
  ViewerWindowOptions m_options;
  PagePictureCache m_pictures;
  MenuBar m_menuBar;
  CommandReport m_report;
  CommandLoop m_loop;
  PrintSetup m_printSetup;
  DocumentOpening m_opening;
  ScopedFont m_uiFont;  // the pane's, its tooltip's and the status bar's (outlives them)
  HWND m_window = nullptr, m_status = nullptr, m_trace = nullptr;
  BookmarkPane m_pane;
  PageView m_page;
  SelectionPreview m_preview;
  bool m_paneShown = true;
  int m_paneWidth;  // the person may drag the edge between pane and page
  bool m_dragging = false;
  int m_grabbedAt = 0;  // where on the edge the drag took hold
  bool m_inAlert = false;
  bool m_quitOnDestroy = false;
};

}  // namespace sheafwindow
