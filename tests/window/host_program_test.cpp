// sheafhost.exe --window as the front runs it: its own process, its lines on
// a pipe, a person's input; closing the window ends the program.
#include <gmock/gmock.h>

#include <fstream>

#include "exchange/document_description.h"
#include "exchange/job_lines.h"
#include "exchange/page_pictures.h"
#include "plugin/abi/window_titles.h"
#include "sheafhost/lib/program_paths.h"
#include "tests/kit/windows.h"
#include "tests/window/window_session.h"

using ::testing::HasSubstr;

namespace {

// A child process whose standard output comes to us line by line.
class HostProcess {
 public:
  bool Start(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&m_read, &write, &inherit, 0)) return false;
    SetHandleInformation(m_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string command = "\"" + sheafhost::BesideThisProgram("sheafhost.exe") + "\" " + arguments;
    const bool started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &m_process) != 0;
    CloseHandle(write);
    return started;
  }
  ~HostProcess() {
    if (m_process.hProcess != nullptr) {
      if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(m_process.hProcess, 9);
      CloseHandle(m_process.hProcess);
      CloseHandle(m_process.hThread);
    }
    if (m_read != nullptr) CloseHandle(m_read);
  }
  // The next whole line, or "" when none came within the time.
  std::string NextLine(DWORD ms = 10000) {
    const DWORD until = GetTickCount() + ms;
    for (;;) {
      const size_t end = m_pending.find('\n');
      if (end != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return line;
      }
      DWORD available = 0;
      if (!PeekNamedPipe(m_read, nullptr, 0, nullptr, &available, nullptr)) return "";
      if (available == 0) {
        if (int(until - GetTickCount()) <= 0) return "";
        Sleep(20);
        continue;
      }
      char buffer[512];
      DWORD got = 0;
      if (!ReadFile(m_read, buffer, sizeof buffer < available ? sizeof buffer : available, &got, nullptr)) return "";
      m_pending.append(buffer, got);
    }
  }
  DWORD Id() const { return m_process.dwProcessId; }
  bool Ended(DWORD ms, DWORD* code) {
    if (WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(m_process.hProcess, code);
    return true;
  }

 private:
  PROCESS_INFORMATION m_process = {};
  HANDLE m_read = nullptr;
  std::string m_pending;
};

// A visible top-level window of the process, of the class given.
struct WindowSearch {
  DWORD process;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (owner == s->process && std::string(cls) == s->className && IsWindowVisible(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND WindowOf(DWORD process, const char* className) {
  WindowSearch search{process, className, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class HostProgramTest : public WindowTest {
 protected:
  // Brings the other program's window to the front, as a person's click
  // would, and waits until its keyboard focus is there for the keys.
  bool ToTheFront(HWND window) {
    SetForegroundWindow(window);
    return PumpUntil([&] {
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      return GetForegroundWindow() == window && GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
             info.hwndFocus != nullptr;
    });
  }
};

TEST_F(HostProgramTest, PrintsFromItsWindowReportsTheJobsAtOnceAndEndsWhenClosed) {
  {
    std::ofstream description(TempPath("document.json"));
    description << R"({"pages": 20, "title": "report.pdf", "select": ["B"],
                      "bookmarks": [{"title": "A", "page": 0, "children": [{"title": "A1", "page": 2}]},
                                    {"title": "B", "page": 12}]})";
  }
  HostProcess host;
  ASSERT_TRUE(host.Start("--window --document \"" + TempPath("document.json") + "\" --pages-dir \"" + temp +
                         "\" --jobs-out \"" + TempPath("jobs.json") + "\" --jobs-where \"the out folder\""));
  EXPECT_EQ(host.NextLine(), sheafexchange::RenderRequestLine(1));  // the page in view, asked for at once
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (window = WindowOf(host.Id(), "SheafhostViewer")) != nullptr; }));
  wchar_t title[128] = {};
  GetWindowTextW(window, title, 128);
  char utf8[512] = {};
  WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof utf8, nullptr, nullptr);
  EXPECT_EQ(std::string(utf8), std::string("report.pdf") + kViewerTitleSuffix);

  ASSERT_TRUE(ToTheFront(window));
  AltKeys('E', {'S'});
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (dialog = WindowOf(host.Id(), "#32770")) != nullptr; }));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
  EXPECT_THAT(AllText(dialog), HasSubstr("1 selected bookmarks"));
  HWND ok = GetDlgItem(dialog, IDOK);
  ClickAt(ok, CentreOf(ok));

  // Rendering is the front's: the view asks for the pages it goes through.
  std::string line;
  while ((line = host.NextLine()).rfind("render ", 0) == 0) {
  }
  const std::string report = sheafexchange::CommandReportPath(TempPath("jobs.json"), 1);
  ASSERT_EQ(line, sheafexchange::JobsLine(1, report));
  std::ifstream in(report);
  const sheafexchange::JobReport jobs = sheafexchange::ParseJobReport(in);
  ASSERT_EQ(jobs.jobs.size(), 1u);
  EXPECT_EQ(jobs.jobs[0].first, 12);
  EXPECT_EQ(jobs.jobs[0].last, 19);
  // Recorded as the command made it, not guessed: the bookmark (description
  // order: A, A1, B) that front's --name title names the file after, the
  // print parameters, the dialog and the button that answered it.
  EXPECT_EQ(jobs.jobs[0].bookmark, 2);
  EXPECT_EQ(jobs.jobs[0].psLevel, 2);
  EXPECT_EQ(jobs.jobs[0].binaryOK, 1);
  EXPECT_EQ(jobs.jobs[0].shrinkToFit, 0);
  EXPECT_THAT(jobs.dialog, HasSubstr("1 selected bookmarks"));
  EXPECT_EQ(jobs.answer, "OK");

  ASSERT_TRUE(ToTheFront(window));
  AltKeys('F', {'C'});
  DWORD code = 99;
  ASSERT_TRUE(host.Ended(10000, &code));
  EXPECT_EQ(code, 0u);
}

// A refusal before the window showed, for a person who started it from a
// file manager: the window's alert box alone, with the text; OK (Enter) ends it.
TEST_F(HostProgramTest, AlertShowsTheRefusalAloneAndEndsOnOk) {
  HostProcess host;
  ASSERT_TRUE(host.Start("--alert \"report.pdf: the PDF has no bookmarks \xC3\x9C\""));
  HWND alert = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (alert = WindowOf(host.Id(), "#32770")) != nullptr; }));
  char title[64] = {};
  GetWindowTextA(alert, title, sizeof title);
  EXPECT_EQ(std::string(title), "Sheafcast");
  EXPECT_THAT(AllText(alert), HasSubstr("report.pdf: the PDF has no bookmarks"));
  EXPECT_EQ(WindowOf(host.Id(), "SheafhostViewer"), nullptr) << "no viewer window for a refusal";
  HWND ok = GetDlgItem(alert, IDOK);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(ToTheFront(alert));
  Keys({VK_RETURN});  // on OK, which has the focus
  DWORD code = 99;
  ASSERT_TRUE(host.Ended(10000, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
