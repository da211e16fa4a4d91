// A trace viewer for tests: a real top-level window of class "LumoDebug" with
// a real multi-line edit control 1020, whose answer to the accept query can
// be set, on the thread that makes it.
#pragma once

#include <windows.h>

#include <string>

namespace sheafkit {

class TestTraceViewer {
 public:
  // answer: what the window answers to the accept query (0 accepts).
  explicit TestTraceViewer(LRESULT answer = 0, bool withEdit = true, HWND parent = nullptr);
  ~TestTraceViewer();
  TestTraceViewer(const TestTraceViewer&) = delete;
  TestTraceViewer& operator=(const TestTraceViewer&) = delete;

  std::string Text() const;  // what the edit control shows
  int Queries() const { return m_queries; }
  int Replacements() const { return m_replacements; }
  void SetAnswer(LRESULT answer) { m_answer = answer; }
  HWND Window() const { return m_window; }

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
  HWND m_window = nullptr;
  HWND m_edit = nullptr;
  WNDPROC m_editBase = nullptr;
  LRESULT m_answer;
  int m_queries = 0;
  int m_replacements = 0;
};

}  // namespace sheafkit
