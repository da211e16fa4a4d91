// How the viewer window opens another document, stated once for both sides:
// the window (sheafhost.exe --window, under Wine) and the front on Linux,
// which reads PDFs. Plain C++, no Windows headers.
//
// Paths here are Linux paths: the window turns what its open dialog or a
// drop gives it ("Z:\home\me\a.pdf", or any other drive) into the Linux
// path Wine maps it to before it sends it, and the front's list of recent
// files holds Linux paths too.
//
//   1. File > Open..., a PDF dropped on the window, or a recent file: the
//      window writes one line to its standard output (ended by "\n" alone):
//          open N PATH
//      N numbers the window's requests from 1; PATH is escaped as the words
//      of a print-setup line are (exchange/print_setup.h: %XX for '%', '=',
//      space and every byte outside printable ASCII).
//   2. The front reads the PDF and writes its answer as open-N.txt in the
//      --pages-dir folder (page_pictures.h), under another name and renamed
//      into place (OpenAnswer):
//        opened: the document description (a Linux path, the host reads it
//          as it reads --document) and, when the document opens for viewing
//          only, why (it has no bookmarks, it forbids printing). From then
//          on the front serves that document: its pictures (the folder's
//          old ones removed first) and its jobs, numbered from 1 again.
//        password: the file needs one; the prompt to show ("Wrong
//          password. Password for a.pdf: " after a wrong one). The window
//          asks the person and writes
//              password N PASSWORD
//          (escaped as PATH is; on the pipe, never in a file or on a command
//          line), and looks for the next answer to N; Cancel sends nothing,
//          and the document shown stays.
//        refused: the front's one line saying why (damaged, not a PDF,
//          missing); the document shown stays.
//   3. The window looks for the answer every kOpenPollMs, removes the file
//      once read, and gives up after kOpenAnswerMs with an alert.
//
// The recent files: the front keeps them (recent_files in the user's state
// folder) and writes them, one Linux path a line, most recent first, as
// recent-files.txt in the pages folder (renamed into place) before the
// window starts and after each document opened; the window reads it as its
// File menu opens.
//
// The first document: the front starts the host at once with --open PATH
// (the file named on its command line) and reads the PDF while Wine starts.
// The window shows with the file's name and "Opening..." and asks for it as
// File > Open... does, as its request 1; the front answers request 1 as soon
// as it has read the file, often before the request comes (the window looks
// for the answer as soon as it asks, and never removes one it finds there
// first), and takes no further notice of that request's line. So the person
// sees the window at once, and is asked for a password or told why in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exchange/print_setup.h"

namespace sheafexchange {

constexpr char kOpenRequest[] = "open";
// The window's request for the file of --open: its first.
constexpr int kFirstOpenRequest = 1;
constexpr char kPasswordRequest[] = "password";
constexpr unsigned kOpenPollMs = 100;
// Reading a big or damaged file takes seconds; longer is a front that is gone.
constexpr unsigned kOpenAnswerMs = 120000;
constexpr char kRecentFilesFileName[] = "recent-files.txt";
constexpr size_t kMostRecentFiles = 6;

// The request line for `n`; empty for a path that cannot be sent (empty,
// or holding a control character).
inline std::string OpenLine(int n, const std::string& linuxPath) {
  const std::optional<std::string> path = print_setup_detail::Escaped(linuxPath);
  if (n < 1 || n > print_setup_detail::kMaxRequests || !path) return "";
  return std::string(kOpenRequest) + " " + std::to_string(n) + " " + *path;
}

// The password line for `n`; empty for one that cannot be sent (empty,
// or holding a control character).
inline std::string PasswordLine(int n, const std::string& password) {
  const std::optional<std::string> escaped = print_setup_detail::Escaped(password);
  if (n < 1 || n > print_setup_detail::kMaxRequests || !escaped) return "";
  return std::string(kPasswordRequest) + " " + std::to_string(n) + " " + *escaped;
}

struct OpenRequest {
  int number = 0;
  std::string text;  // the path (open) or the password (password)
};

// The request of a line of kind `kind` (kOpenRequest or kPasswordRequest),
// or nothing for a line that is none. A "\r" left at its end is no part of it.
inline std::optional<OpenRequest> ParseOpenLine(const char* kind, std::string line) {
  namespace d = print_setup_detail;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::vector<std::string> words = d::Words(line);
  if (words.size() != 3 || words[0] != kind) return std::nullopt;
  OpenRequest request;
  request.number = d::Count(words[1], d::kMaxRequests);
  const std::optional<std::string> text = d::Unescaped(words[2]);
  if (request.number == 0 || !text) return std::nullopt;
  request.text = *text;
  return request;
}

// Whether `line` starts as a request of `kind` does (a malformed one is said, not passed on as the host's).
inline bool LooksLike(const char* kind, const std::string& line) {
  const std::string head = std::string(kind) + " ";
  return line.compare(0, head.size(), head) == 0;
}

// --- the answer ------------------------------------------------------------

struct OpenAnswer {
  enum Kind { Opened, Password, Refused } kind = Refused;
  std::string document;  // Opened: the document description (a Linux path)
  std::string text;      // Opened: why it is for viewing only ("" when it prints); Password: the prompt; Refused: why
};

inline std::string OpenAnswerFileName(int n) { return "open-" + std::to_string(n) + ".txt"; }

namespace open_detail {
inline std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace open_detail

// Lines: the kind, then (Opened) the description and the view-only reason,
// or (Password, Refused) the text; each ended by "\n".
inline std::string OpenAnswerText(const OpenAnswer& a) {
  using open_detail::OneLine;
  switch (a.kind) {
    case OpenAnswer::Opened: return "opened\n" + OneLine(a.document) + "\n" + OneLine(a.text) + "\n";
    case OpenAnswer::Password: return "password\n" + OneLine(a.text) + "\n";
    case OpenAnswer::Refused: break;
  }
  return "refused\n" + OneLine(a.text) + "\n";
}

// The answer a file holds, or nothing when it holds none (cut short, say).
inline std::optional<OpenAnswer> ParseOpenAnswer(const std::string& content) {
  if (content.empty() || content.back() != '\n') return std::nullopt;
  std::vector<std::string> lines;
  for (size_t at = 0; at < content.size();) {
    const size_t end = content.find('\n', at);
    lines.push_back(content.substr(at, end - at));
    at = end + 1;
  }
  OpenAnswer a;
  if (lines[0] == "opened" && lines.size() == 3 && !lines[1].empty()) {
    a.kind = OpenAnswer::Opened;
    a.document = lines[1];
    a.text = lines[2];
    return a;
  }
  if ((lines[0] == "password" || lines[0] == "refused") && lines.size() == 2) {
    a.kind = lines[0] == "password" ? OpenAnswer::Password : OpenAnswer::Refused;
    a.text = lines[1];
    return a;
  }
  return std::nullopt;
}

// The recent files as recent-files.txt holds them, and back; lines that are
// no path (empty, relative) are left out, and at most kMostRecentFiles kept.
inline std::string RecentFilesText(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& p : paths) text += open_detail::OneLine(p) + "\n";
  return text;
}

inline std::vector<std::string> ParseRecentFiles(const std::string& content) {
  std::vector<std::string> paths;
  for (size_t at = 0; at < content.size() && paths.size() < kMostRecentFiles;) {
    size_t end = content.find('\n', at);
    if (end == std::string::npos) break;  // a last line cut short is no path
    std::string line = content.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '/') paths.push_back(line);
    at = end + 1;
  }
  return paths;
}

}  // namespace sheafexchange
