// File > Open..., a PDF dropped on the window and the recent files: the round
// trip to the front, which reads the PDF (exchange/open_document.h): the
// request line, then the answer looked for in the pages folder until it
// comes or the wait is given up; a password asked for goes back on the same
// request.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/open_document.h"

namespace sheafwindow {

class DocumentOpening {
 public:
  using Say = std::function<void(const std::string& line)>;
  // pagesDir: where the answers and the recent files come (empty: no front to ask).
  DocumentOpening(std::string pagesDir, Say say);

  // Whether there is a front to ask.
  bool Offered() const { return !m_pagesDir.empty() && bool(m_say); }
  bool Waiting() const { return m_waitingFor != 0; }
  // The file asked for last, as the front knows it (a Linux path).
  const std::string& Asked() const { return m_path; }
  // The file being opened: asked for, or its password asked (empty once answered or given up).
  const std::string& Naming() const { return m_naming; }

  // The standard open dialog, owned by `owner`; the file chosen, or nothing.
  static std::wstring AskForFile(HWND owner);
  // The Linux path Wine maps a Windows path to ("" when it maps it to none).
  static std::string LinuxPathOf(const std::wstring& windowsPath);

  // Sends the request for `linuxPath`; then LookForAnswer every kOpenPollMs.
  // False when it cannot be sent (a path with a control character, say).
  bool Request(const std::string& linuxPath);
  // The password for the request answered last; false when it cannot be sent.
  bool SendPassword(const std::string& password);
  // The person cancelled the password prompt: nothing is awaited.
  void GiveUp() {
    m_waitingFor = m_answered = 0;
    m_naming.clear();
  }

  struct Outcome {
    enum Kind { Waiting, Opened, Password, Refused, NoAnswer } kind = Waiting;
    std::string document;  // Opened: the description to read
    std::string text;      // Opened: why it is for viewing only; Password: the prompt; else: for the alert
  };
  Outcome LookForAnswer();

  // The front's recent files (Linux paths), most recent first.
  std::vector<std::string> RecentFiles() const;

 private:
  std::string m_pagesDir;
  Say m_say;
  std::string m_path;
  std::string m_naming;
  int m_requests = sheafexchange::kFirstOpenRequest - 1;  // the last request made; the first is kFirstOpenRequest
  int m_waitingFor = 0;                                   // the request whose answer is awaited; 0: none
  int m_answered = 0;                                     // the request last answered with a prompt for its password
  DWORD m_sentAt = 0;
};

}  // namespace sheafwindow
