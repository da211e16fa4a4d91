/*
 * Makes a window that answers the accept query with a set value and counts the queries, and
 * optionally an edit control subclassed to count text replacements. Both window procedures find
 * their object through GWLP_USERDATA.
 */
#include "tests/kit/trace_viewer_window.h"

#include "plugin/abi/trace_viewer.h"

namespace sheafkit {

TestTraceViewer::TestTraceViewer(LRESULT answer, bool withEdit, HWND parent) : m_answer(answer) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kTraceViewerClass;
  RegisterClassA(&wc);  // fails harmlessly when already registered
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
  m_window = CreateWindowExA(0, kTraceViewerClass, parent ? "inner" : "", style, 10, 10, 300, 200, parent, nullptr,
                             wc.hInstance, this);
  if (withEdit) {
    m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 280, 180,
                             m_window, reinterpret_cast<HMENU>(kTraceViewerEditControl), wc.hInstance, nullptr);
    // Stored before the procedure is swapped, because EditProc uses the pointer without a null
    // check.
    SetWindowLongPtrA(m_edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_editBase =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  }
}

// Destroying the window also destroys its child edit control.
TestTraceViewer::~TestTraceViewer() { DestroyWindow(m_window); }

std::string TestTraceViewer::Text() const {
  if (m_edit == nullptr) return "";
  // The extra byte holds the terminator; the resize then keeps only the characters copied, so
  // "abc" needs 4 bytes and returns 3.
  std::string text(size_t(GetWindowTextLengthA(m_edit)) + 1, '\0');
  text.resize(size_t(GetWindowTextA(m_edit, &text[0], int(text.size()))));
  return text;
}

LRESULT CALLBACK TestTraceViewer::WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE brings the constructor's object pointer; a message sent before it finds null and
  // gets default handling.
  if (m == WM_NCCREATE)
    SetWindowLongPtrA(w, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<TestTraceViewer*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  if (m == kTraceAcceptQuery && self != nullptr) {
    ++self->m_queries;
    return self->m_answer;
  }
  return DefWindowProcA(w, m, wp, lp);
}

LRESULT CALLBACK TestTraceViewer::EditProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TestTraceViewer*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  if (m == EM_REPLACESEL) ++self->m_replacements;
  return CallWindowProcA(self->m_editBase, w, m, wp, lp);
}

}  // namespace sheafkit
