/*
 * Turns a chosen file into a Linux path, sends it to the front as a numbered request line and
 * polls for the answer file that carries the same number. Request and SendPassword set
 * m_waitingFor and start the clock; LookForAnswer clears it when an answer is read or the time is
 * up. An answer that asks for a password moves the number to m_answered, which lets SendPassword
 * continue the same request, so the two numbers are not set together.
 */
#include "sheafhost/window/open_document.h"

#include <commdlg.h>

#include "exchange/open_document.h"
#include "sheafhost/window/answer_file.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

DocumentOpening::DocumentOpening(std::string pagesDir, Say say)
    : m_pagesDir(std::move(pagesDir)), m_say(std::move(say)) {}

std::wstring DocumentOpening::AskForFile(HWND owner) {
  std::wstring file(32768, L'\0');  // the longest path Windows has
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  // Names and patterns alternate, each ended by a null; the literal's own terminator adds the
  // second null that ends the list.
  ofn.lpstrFilter = L"PDF files (*.pdf)\0*.pdf;*.PDF\0All files\0*.*\0";
  ofn.lpstrFile = &file[0];
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrTitle = L"Open";
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancel and a failed dialog both come back as an empty path.
  if (!GetOpenFileNameW(&ofn)) return std::wstring();
  // The string still has the full buffer length; without the cut its trailing nulls would travel
  // on as part of the path.
  file.resize(wcslen(file.c_str()));
  return file;
}

std::string DocumentOpening::LinuxPathOf(const std::wstring& windowsPath) {
  if (windowsPath.empty()) return "";
  // Wine's own mapping knows every drive it has, not only Z: (the Linux root).
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Looked up at run time because only Wine exports it; on Windows the pointer is null and the Z:
  // rule below applies.
  static const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName != nullptr) {
    char* name = unixName(windowsPath.c_str());
    if (name == nullptr) return "";
    std::string path(name);
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // copied first.
    HeapFree(GetProcessHeap(), 0, name);
    return path;
  }
  std::string path = Utf8(windowsPath);
  if (path.size() < 3 || (path[0] != 'Z' && path[0] != 'z') || path[1] != ':') return "";
  // Z:\tmp\a.pdf loses its first two characters and becomes /tmp/a.pdf once the slashes are
  // turned.
  path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool DocumentOpening::Request(const std::string& linuxPath) {
  if (!Offered()) return false;
  // The next number is only tried here; a path that gives no line uses up no number and leaves a
  // request already waiting as it was.
  const std::string line = sheafexchange::OpenLine(m_requests + 1, linuxPath);
  if (line.empty()) return false;
  m_waitingFor = ++m_requests;
  // SendPassword refuses until this request brings a prompt of its own.
  m_answered = 0;
  m_path = m_naming = linuxPath;
  // An answer already there is the front's to this request (it answers the first before it comes).
  m_say(line);
  m_sentAt = GetTickCount();
  return true;
}

bool DocumentOpening::SendPassword(const std::string& password) {
  if (m_answered == 0) return false;
  std::string line = sheafexchange::PasswordLine(m_answered, password);
  if (line.empty()) return false;
  m_waitingFor = m_answered;
  m_answered = 0;
  m_say(line);
  SecureZeroMemory(&line[0], line.size());
  m_sentAt = GetTickCount();
  return true;
}

DocumentOpening::Outcome DocumentOpening::LookForAnswer() {
  if (!Waiting()) return {};
  const std::string path = m_pagesDir + "\\" + sheafexchange::OpenAnswerFileName(m_waitingFor);
  const std::optional<sheafexchange::OpenAnswer> answer = sheafexchange::ParseOpenAnswer(ReadAnswerFile(path));
  if (!answer) {
    // The unsigned difference stays right when the tick count wraps: sent at 0xFFFFFF00 and read
    // at 0x100 gives 0x200, 512 ms.
    if (GetTickCount() - m_sentAt < sheafexchange::kOpenAnswerMs) return {};
    m_waitingFor = 0;
    m_naming.clear();
    return {Outcome::NoAnswer, "",
            "The front did not answer within " + std::to_string(sheafexchange::kOpenAnswerMs / 1000) + " seconds."};
  }
  // The answer to a password comes under the same number, hence the same file name; a prompt left
  // in place would be read again as that answer.
  DeleteFileA(path.c_str());
  const int answered = m_waitingFor;
  m_waitingFor = 0;
  if (answer->kind != sheafexchange::OpenAnswer::Password) m_naming.clear();
  switch (answer->kind) {
    case sheafexchange::OpenAnswer::Opened: return {Outcome::Opened, answer->document, answer->text};
    case sheafexchange::OpenAnswer::Password: m_answered = answered; return {Outcome::Password, "", answer->text};
    case sheafexchange::OpenAnswer::Refused: break;
  }
  return {Outcome::Refused, "", answer->text};
}

std::vector<std::string> DocumentOpening::RecentFiles() const {
  if (m_pagesDir.empty()) return {};
  return sheafexchange::ParseRecentFiles(ReadAnswerFile(m_pagesDir + "\\" + sheafexchange::kRecentFilesFileName));
}

}  // namespace sheafwindow
