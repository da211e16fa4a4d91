#include "sheafhost/window/trace_window.h"

#include <algorithm>
#include <memory>

#include "plugin/abi/trace_viewer.h"

namespace sheafwindow {

namespace {

// The edit control lays all its text out again at each piece it is given,
// which a long print (three pieces a job) makes quadratic. So what arrives
// is shown a tenth of a second later, in one piece, and the edit keeps only
// the last kShownChars or so of it (what went before was echoed, onLine).
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT kShowAfterMs = 100;
constexpr int kShownChars = 200000;

struct TraceState {
  TraceWindowOptions options;
  WNDPROC editBase = nullptr;
  std::string pending;  // the line being received
  std::string unshown;  // received, not yet in the edit
};

TraceState* StateOf(HWND window) { return reinterpret_cast<TraceState*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

void ShowReceived(HWND window, TraceState& state) {
  KillTimer(window, kShowTimer);
  HWND edit = GetDlgItem(window, kTraceViewerEditControl);
  if (edit == nullptr || state.unshown.empty()) return;
  // (The wide length is the edit's own count; the 8-bit one converts all its text.)
  int end = GetWindowTextLengthW(edit);
  if (end + int(state.unshown.size()) > kShownChars) {  // the oldest lines go, whole
    CallWindowProcA(state.editBase, edit, EM_SETSEL, 0,
                    std::min(end, end + int(state.unshown.size()) - kShownChars / 2));
    CallWindowProcA(state.editBase, edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    const int lineStart = int(CallWindowProcA(state.editBase, edit, EM_LINEINDEX, 1, 0));
    if (lineStart > 0) {
      CallWindowProcA(state.editBase, edit, EM_SETSEL, 0, lineStart);
      CallWindowProcA(state.editBase, edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    }
    end = GetWindowTextLengthW(edit);
  }
  CallWindowProcA(state.editBase, edit, EM_SETSEL, end, end);
  CallWindowProcA(state.editBase, edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(state.unshown.c_str()));
  state.unshown.clear();
}

LRESULT CALLBACK EditProc(HWND edit, UINT m, WPARAM wp, LPARAM lp) {
  HWND window = GetParent(edit);
  TraceState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcA(edit, m, wp, lp);
  if (m == EM_REPLACESEL && lp != 0) {  // a piece of a line from the channel: appended
    const char* text = reinterpret_cast<const char*>(lp);
    if (std::string(text) == "\r\n") {
      if (state->options.onLine) state->options.onLine(state->pending);
      state->pending.clear();
    } else {
      state->pending += text;
    }
    if (state->unshown.empty()) SetTimer(window, kShowTimer, kShowAfterMs, nullptr);
    state->unshown += text;
    return 0;
  }
  return CallWindowProcA(state->editBase, edit, m, wp, lp);
}

LRESULT CALLBACK WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NCCREATE:
      SetWindowLongPtrA(w, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
      break;
    case kTraceAcceptQuery: return 0;  // every line is welcome
    case WM_TIMER:
      if (wp == kShowTimer && StateOf(w) != nullptr) ShowReceived(w, *StateOf(w));
      return 0;
    case WM_SIZE: MoveWindow(GetDlgItem(w, kTraceViewerEditControl), 0, 0, LOWORD(lp), HIWORD(lp), TRUE); return 0;
    case WM_NCDESTROY: {
      std::unique_ptr<TraceState> state(StateOf(w));
      SetWindowLongPtrA(w, GWLP_USERDATA, 0);
      KillTimer(w, kShowTimer);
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
                                o.where.right - o.where.left, o.where.bottom - o.where.top, o.owner, nullptr, instance,
                                state.get());
  if (window == nullptr) return nullptr;
  TraceState* kept = state.release();  // the window owns it from here, freed at WM_NCDESTROY
  RECT client;
  GetClientRect(window, &client);
  HWND edit = CreateWindowExA(
      WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0,
      0, client.right, client.bottom, window, reinterpret_cast<HMENU>(kTraceViewerEditControl), instance, nullptr);
  if (edit == nullptr) {
    DestroyWindow(window);
    return nullptr;
  }
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  kept->editBase =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  return window;
}

std::string TraceWindowText(HWND window) {
  if (TraceState* state = StateOf(window)) ShowReceived(window, *state);
  HWND edit = GetDlgItem(window, kTraceViewerEditControl);
  std::string text(GetWindowTextLengthA(edit) + 1, '\0');
  text.resize(GetWindowTextA(edit, &text[0], int(text.size())));
  return text;
}

}  // namespace sheafwindow
