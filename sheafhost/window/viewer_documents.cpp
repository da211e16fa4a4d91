// The viewer window's other documents (exchange/open_document.h): File >
// Open..., a dropped file, the recent files; the front's answer shown in
// place of the document, a password asked for, or the reason in an alert.
// The frame itself is viewer_window.cpp.
#include <string>

#include "exchange/open_document.h"
#include "plugin/abi/window_titles.h"
#include "sheafhost/lib/document_file.h"
#include "sheafhost/window/alert_box.h"
#include "sheafhost/window/password_prompt.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/timer_ids.h"
#include "sheafhost/window/viewer_window.h"

namespace sheafwindow {

namespace {

constexpr char kOpenAlertTitle[] = "File Not Opened";

// A path's last part, whichever slash it uses; a path that ends in one is shown whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

}  // namespace

// The jobs of a document that may only be viewed, or of none, or while
// another is being read (the front would take them for the next one), are
// not asked for.
bool ViewerWindow::Printable() const {
  return m_options.viewOnly.empty() && m_face.HasDocument() && !m_opening.Waiting();
}

// "report.pdf \u2013 Sheafcast": the document's file name, wherever it lies
// (the front names it by the path it was given or chosen with).
// With no document shown, the file being opened names the window until it
// is refused.
std::wstring ViewerWindow::WindowTitle() const {
  const std::string& title = m_options.title.empty() ? m_opening.Naming() : m_options.title;
  const std::string name = FileNameOf(title);
  return (name.empty() ? std::wstring(L"No document") : Wide(name)) + Wide(kViewerTitleSuffix);
}

std::string ViewerWindow::ViewOnlyStatus() const {
  return m_options.viewOnly.empty() ? std::string() : "For viewing only: " + m_options.viewOnly;
}

void ViewerWindow::AskForDocument() {
  if (!m_opening.Offered() || m_opening.Waiting() || m_loop.Busy()) return;
  m_inAlert = true;  // a dialog of the window's own, as an alert is
  const std::wstring chosen = DocumentOpening::AskForFile(m_window);
  m_inAlert = false;
  TakeActivationBack();
  if (chosen.empty()) return;
  const std::string path = DocumentOpening::LinuxPathOf(chosen);
  if (path.empty()) {
    m_inAlert = true;
    ShowAlert(m_window, kOpenAlertTitle, chosen + L"\nis on no drive the front can read.");
    m_inAlert = false;
    return;
  }
  OpenFile(path);
}

void ViewerWindow::OpenFile(const std::string& linuxPath) {
  // One file at a time: not while one is awaited or its password asked for, nor during a command.
  if (m_opening.Waiting() || m_loop.Busy() || m_inAlert) return;
  if (!m_opening.Request(linuxPath)) {
    m_inAlert = true;
    ShowAlert(m_window, kOpenAlertTitle, L"This file's name cannot be given to the front:\n" + Wide(linuxPath));
    m_inAlert = false;
    return;
  }
  SetStatus(1, "Opening " + FileNameOf(linuxPath) + "...");
  SetWindowTextW(m_window, WindowTitle().c_str());
  SetTimer(m_window, kOpenTimer, sheafexchange::kOpenPollMs, nullptr);
  // Looked for at once too: the front answers the file it was started with before it is asked.
  PostMessageW(m_window, WM_TIMER, kOpenTimer, 0);
}

// The front's word on the file asked for: the document shown in place of
// the last, a password asked for, or an alert with why it was not opened
// (the document shown stays).
void ViewerWindow::OpenAnswered() {
  using Outcome = DocumentOpening::Outcome;
  const Outcome outcome = m_opening.LookForAnswer();
  if (outcome.kind == Outcome::Waiting) return;
  KillTimer(m_window, kOpenTimer);
  SetStatus(1, ViewOnlyStatus());
  std::string error;
  m_inAlert = true;  // the window's own dialogs and alerts
  switch (outcome.kind) {
    case Outcome::Waiting: break;
    case Outcome::Opened:
      if (!ShowDocument(outcome.document, outcome.text, &error)) ShowAlert(m_window, kOpenAlertTitle, Wide(error));
      break;
    case Outcome::Password: {
      std::optional<std::string> password = AskForPassword(m_window, outcome.text);
      if (!password) {
        m_opening.GiveUp();
        break;
      }
      const bool sent = m_opening.SendPassword(*password);
      SecureZeroMemory(&(*password)[0], password->size());
      if (!sent) {
        m_opening.GiveUp();
        ShowAlert(m_window, kOpenAlertTitle, L"A password with control characters cannot be given to the front.");
        break;
      }
      SetStatus(1, "Opening...");
      SetTimer(m_window, kOpenTimer, sheafexchange::kOpenPollMs, nullptr);
      break;
    }
    case Outcome::Refused:
    case Outcome::NoAnswer: ShowAlert(m_window, kOpenAlertTitle, Wide(outcome.text)); break;
  }
  m_inAlert = false;
  SetWindowTextW(m_window, WindowTitle().c_str());  // "No document" again after a refusal
  TakeActivationBack();
}

// The document in place of the one shown: its tree, its first page, its
// title, nothing selected; the pictures and previews of the last one gone.
bool ViewerWindow::ShowDocument(const std::string& descriptionFile, const std::string& viewOnly, std::string* error) {
  sheafexchange::DocumentDescription document;
  try {
    document = sheafhost::ReadDocumentFile(descriptionFile);
  } catch (const sheafhost::DocumentError& e) {
    *error = std::string("The document the front read cannot be shown: ") + e.what();
    return false;
  }
  m_page.Show(0, nullptr);  // before its picture goes
  m_pictures.Forget();
  m_face.OpenDocument(document);
  m_options.title = document.title;
  m_options.pageLabels = document.labels;
  m_options.viewOnly = viewOnly;
  m_preview.NewDocument(document.labels);
  SetWindowTextW(m_window, WindowTitle().c_str());
  m_pane.Fill(m_face);
  Layout();
  ShowView();
  SetStatus(1, ViewOnlyStatus());
  if (m_paneShown) SetFocus(m_pane.Handle());
  return true;
}

}  // namespace sheafwindow
