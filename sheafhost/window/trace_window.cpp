#include "sheafhost/window/trace_window.h"

#include <memory>

#include "plugin/abi/trace_viewer.h"

namespace sheafwindow {

namespace {

struct TraceState {
  TraceWindowOptions options;
  WNDPROC editBase = nullptr;
  std::string pending;  // the line being received
};

TraceState* StateOf(HWND window) { return reinterpret_cast<TraceState*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

LRESULT CALLBACK EditProc(HWND edit, UINT m, WPARAM wp, LPARAM lp) {
  TraceState* state = StateOf(GetParent(edit));
  if (state == nullptr) return DefWindowProcA(edit, m, wp, lp);
  if (m == EM_REPLACESEL && lp != 0) {
    const char* text = reinterpret_cast<const char*>(lp);
    if (std::string(text) == "\r\n") {
      if (state->options.onLine) state->options.onLine(state->pending);
      state->pending.clear();
    } else {
      state->pending += text;
    }
    // Keep the caret at the end, so that each piece is appended.
    const int end = GetWindowTextLengthA(edit);
    CallWindowProcA(state->editBase, edit, EM_SETSEL, end, end);
  }
  return CallWindowProcA(state->editBase, edit, m, wp, lp);
}

LRESULT CALLBACK WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
      break;
    case kTraceAcceptQuery:
      return 0;  // every line is welcome
    case WM_SIZE:
      MoveWindow(GetDlgItem(w, kTraceViewerEditControl), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_NCDESTROY: {
      std::unique_ptr<TraceState> state(StateOf(w));
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      if (state && !state->pending.empty() && state->options.onLine) state->options.onLine(state->pending);
      if (state && state->options.onDestroy) state->options.onDestroy();
      break;
    }
  }
  return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

HWND CreateTraceWindow(HINSTANCE instance, TraceWindowOptions options) {
  WNDCLASSA wc = {};
  if (!GetClassInfoA(instance, kTraceViewerClass, &wc)) {
    wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kTraceViewerClass;
    if (!RegisterClassA(&wc)) return nullptr;
  }
  auto state = std::make_unique<TraceState>();
  state->options = std::move(options);
  const TraceWindowOptions& o = state->options;
  HWND window = CreateWindowExA(o.exStyle, kTraceViewerClass, o.title, o.style, o.where.left, o.where.top,
                                o.where.right - o.where.left, o.where.bottom - o.where.top, o.owner, nullptr,
                                instance, state.get());
  if (window == nullptr) return nullptr;
  TraceState* kept = state.release();  // the window owns it from here, freed at WM_NCDESTROY
  RECT client;
  GetClientRect(window, &client);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0,
                              client.right, client.bottom, window,
                              reinterpret_cast<HMENU>(kTraceViewerEditControl), instance, nullptr);
  if (edit == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  kept->editBase = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  return window;
}

void HoldTraceDrawing(HWND window, bool held) {
  HWND edit = GetDlgItem(window, kTraceViewerEditControl);
  if (edit == nullptr) return;
  SendMessageA(edit, WM_SETREDRAW, held ? FALSE : TRUE, 0);
  if (held) return;
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  RedrawWindow(edit, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

std::string TraceWindowText(HWND window) {
  HWND edit = GetDlgItem(window, kTraceViewerEditControl);
  std::string text(GetWindowTextLengthA(edit) + 1, '\0');
  text.resize(GetWindowTextA(edit, &text[0], int(text.size())));
  return text;
}

}  // namespace sheafwindow
