#include "sheafhost/window/viewer_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "plugin/abi/menu_names.h"
#include "exchange/document_description.h"
#include "exchange/job_lines.h"
#include "exchange/page_pictures.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/trace_window.h"
#include "plugin/abi/dialog_ids.h"
#include "sheafhost/lib/dialog_answer.h"

namespace sheafwindow {

namespace {

constexpr wchar_t kClass[] = L"SheafhostViewer";
constexpr char kAppName[] = "Sheafhost";
constexpr UINT kNoticeMessage = WM_APP + 1;  // look at the model again, from the loop that runs
constexpr UINT_PTR kPictureTimer = 1;
constexpr int kPaneId = 10, kPageId = 11, kStatusId = 12;
constexpr int kPaneWidth = 250, kMinPaneWidth = 60, kGap = 5, kTraceWidth = 360;

ViewerWindow* gWatching = nullptr;  // the window whose command is running, for the dialog hook
HHOOK gDialogHook = nullptr;

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ViewerWindow::ViewerWindow(ViewerFace& face, ViewerWindowOptions options)
    : m_face(face),
      m_options(std::move(options)),
      m_pictures(m_options.pagesDir,
                 [this](const std::string& line) {
                   if (m_options.say) m_options.say(line);
                 }),
      m_paneWidth(kPaneWidth) {}

ViewerWindow::~ViewerWindow() {
  m_face.Observe(nullptr);
  if (m_window != nullptr) DestroyWindow(m_window);
}

bool ViewerWindow::Create(std::string* error) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc = {};
  if (!GetClassInfoW(instance, kClass, &wc)) {
    wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    wc.lpszClassName = kClass;
    if (!RegisterClassW(&wc)) {
      if (error) *error = "cannot register the viewer window's class";
      return false;
    }
  }
  const std::wstring title =
      (m_options.title.empty() ? std::wstring(L"No document") : Wide(m_options.title)) + L" - " + Wide(kAppName);
  m_window = CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 30, 30, 860, 660,
                             nullptr, nullptr, instance, this);
  if (m_window == nullptr) {
    if (error) *error = "cannot create the viewer window";
    return false;
  }
  m_status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_window,
                             reinterpret_cast<HMENU>(INT_PTR(kStatusId)), instance, nullptr);
  int parts[] = {200, -1};
  SendMessageW(m_status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  m_pane.Create(
      m_window, kPaneId, [this](const std::vector<int>& inOrder) { m_face.SetSelection(inOrder); },
      [this](int bookmark) { m_face.PerformAction(bookmark); });
  m_page.Create(m_window, kPageId);
  if (m_pane.Handle() == nullptr || m_page.Handle() == nullptr || m_status == nullptr) {
    if (error) *error = "cannot create the viewer window's panes";
    DestroyWindow(m_window);
    return false;
  }
  m_face.Observe(this);
  Refresh();
  return true;
}

void ViewerWindow::Show() {
  ShowWindow(m_window, SW_SHOWNORMAL);
  UpdateWindow(m_window);
  SetForegroundWindow(m_window);
  SetFocus(m_pane.Handle());
  if (m_options.trace && m_trace == nullptr) ToggleTrace();
}

void ViewerWindow::Refresh() {
  BuildMenuBar();
  m_pane.Fill(m_face);
  m_paneShown = m_face.IsMarked(kShowHideBookmarksItem);
  Layout();
  ShowView();
}

int ViewerWindow::Run() {
  m_quitOnDestroy = true;
  MSG msg;
  while (IsWindow(m_window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Menus: the bar's popups are filled as they open, from the host's menus of
// the same name, so every item a plug-in added is there with its state.

void ViewerWindow::BuildMenuBar() {
  HMENU old = GetMenu(m_window);
  HMENU bar = CreateMenu();
  m_popups.clear();
  auto add = [&](const std::string& title, PopupKind kind, const std::string& hostMenu) {
    HMENU popup = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title.c_str());
    m_popups.push_back({popup, kind, hostMenu});
  };
  add("&File", PopupKind::File, "File");
  add("&View", PopupKind::View, "View");
  add("&Extensions", PopupKind::HostMenu, kExtensionsMenu);
  for (const std::string& name : m_face.Menus())
    if (name != "File" && name != "View" && name != kExtensionsMenu && name != kAboutExtensionsMenu && name != "Help")
      add("&" + name, PopupKind::HostMenu, name);
  add("&Help", PopupKind::Help, "Help");
  m_aboutExtensions = CreatePopupMenu();
  m_popups.push_back({m_aboutExtensions, PopupKind::HostMenu, kAboutExtensionsMenu});
  SetMenu(m_window, bar);
  if (old != nullptr) DestroyMenu(old);
}

UINT ViewerWindow::CommandOf(const std::string& itemName) {
  for (size_t i = 0; i < m_itemCommands.size(); ++i)
    if (m_itemCommands[i] == itemName) return UINT(kFirstItemCommand + i);
  m_itemCommands.push_back(itemName);
  return UINT(kFirstItemCommand + m_itemCommands.size() - 1);
}

void ViewerWindow::FillPopup(HMENU menu) {
  const Popup* popup = nullptr;
  for (const Popup& p : m_popups)
    if (p.menu == menu) popup = &p;
  if (popup == nullptr) return;
  while (GetMenuItemCount(menu) > 0) RemoveMenu(menu, 0, MF_BYPOSITION);  // keeps submenus alive

  bool hostItems = false;
  for (const std::string& name : m_face.Menus())
    if (name == popup->hostMenu) hostItems = true;
  if (hostItems)
    for (const FaceItem& item : m_face.ItemsOf(popup->hostMenu))
      AppendMenuA(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) | (item.marked ? MF_CHECKED : 0),
                  CommandOf(item.name), item.title.c_str());
  const bool any = GetMenuItemCount(menu) > 0;
  switch (popup->kind) {
    case PopupKind::File:
      if (any) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_STRING, kCloseCommand, "&Close");
      break;
    case PopupKind::View:
      if (any) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_STRING | (m_trace ? MF_CHECKED : 0), kTraceCommand, "&Trace");
      break;
    case PopupKind::Help:
      if (any) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_aboutExtensions), "About &Extensions");
      break;
    case PopupKind::HostMenu:
      if (!any) AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, "(none)");
      break;
  }
}

void ViewerWindow::RunItem(const std::string& itemName) {
  m_command = std::make_unique<Command>();
  {
    // The plug-in's dialog is a modal box of this thread: a thread hook sees
    // it come, for its text, and for the view to catch up before it is read.
    struct DialogWatch {
      explicit DialogWatch(ViewerWindow* window) {
        gWatching = window;
        gDialogHook = SetWindowsHookExW(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
      }
      ~DialogWatch() {
        if (gDialogHook != nullptr) UnhookWindowsHookEx(gDialogHook);
        gDialogHook = nullptr;
        gWatching = nullptr;
      }
    } watch(this);
    m_face.Choose(itemName);
  }
  if (m_command->dialog.shown || !m_command->jobs.empty()) Report();
  m_command.reset();
  m_face.Notice();
}

LRESULT CALLBACK ViewerWindow::WatchDialogs(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && gWatching != nullptr && gWatching->m_command && !gWatching->m_inAlert) {
    HWND window = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    HWND message = GetDlgItem(window, IDC_MESSAGE);
    if (std::wstring(cls) == L"#32770" && message != nullptr && !gWatching->m_command->dialog.shown) {
      gWatching->m_command->dialog = {true, sheafhost::DialogMessage(window), 0};
      SetWindowSubclass(window, DialogAnswered, 0, reinterpret_cast<DWORD_PTR>(gWatching));
      PostMessageW(gWatching->m_window, kNoticeMessage, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The button that ends the dialog, as the dialog itself receives it (a click,
// Enter, Escape or the close box all arrive as WM_COMMAND).
LRESULT CALLBACK ViewerWindow::DialogAnswered(HWND dialog, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<ViewerWindow*>(ref);
  if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && self->m_command &&
      self->m_command->dialog.answer == 0)
    self->m_command->dialog.answer = LOWORD(wp);
  if (m == WM_NCDESTROY) RemoveWindowSubclass(dialog, DialogAnswered, 0);
  return DefSubclassProc(dialog, m, wp, lp);
}

void ViewerWindow::Report() {
  const int n = ++m_commands;
  const sheafexchange::JobReport report =
      sheafhost::BuildJobReport(m_command->jobs, m_command->alerts, m_command->dialog);
  const int jobs = int(report.jobs.size());
  m_jobsInAll += jobs;

  std::string path = sheafjobs::CommandReportPath(m_options.jobsOut, n);
  if (!path.empty() && !sheafhost::WriteWholeFile(path, sheafexchange::ToJson(report))) {
    std::fprintf(stderr, "sheafhost: cannot write %s\n", path.c_str());
    SetStatus(1, "Cannot write " + path);
    return;
  }
  if (m_options.say) m_options.say(sheafjobs::JobsLine(jobs, path));
  std::string status = jobs == 0 ? std::string("No jobs") : Plural(jobs, "job", "jobs");
  if (jobs > 0 && !m_options.jobsWhere.empty()) status += " to " + m_options.jobsWhere;
  if (m_jobsInAll != jobs) status += " (" + std::to_string(m_jobsInAll) + " this session)";
  SetStatus(1, status);
}

// ---------------------------------------------------------------------------
// What the plug-in did

void ViewerWindow::ViewChanged() {
  const bool shown = m_face.IsMarked(kShowHideBookmarksItem);
  if (shown != m_paneShown) {
    m_paneShown = shown;
    Layout();
  }
  ShowView();
}

void ViewerWindow::Alert(const std::string& text) {
  if (m_command) m_command->alerts.push_back(text);
  m_inAlert = true;
  MessageBoxA(m_window, text.c_str(), kAppName, MB_OK | MB_ICONINFORMATION);
  m_inAlert = false;
}

void ViewerWindow::Printed(const sheafhost::PrintJob& job) {
  if (m_command) m_command->jobs.push_back(job);
}

// ---------------------------------------------------------------------------
// Layout and view

void ViewerWindow::Layout() {
  if (m_window == nullptr) return;
  SendMessageW(m_status, WM_SIZE, 0, 0);
  RECT client, status;
  GetClientRect(m_window, &client);
  GetWindowRect(m_status, &status);
  const int height = (client.bottom - client.top) - (status.bottom - status.top);
  const int width = client.right - client.left;
  int pane = m_paneShown ? m_paneWidth : 0;
  if (pane > width - kMinPaneWidth) pane = std::max(0, width - kMinPaneWidth);
  ShowWindow(m_pane.Handle(), m_paneShown ? SW_SHOWNA : SW_HIDE);
  if (m_paneShown) MoveWindow(m_pane.Handle(), 0, 0, pane, height, TRUE);
  const int left = m_paneShown ? pane + kGap : 0;
  MoveWindow(m_page.Handle(), left, 0, width - left, height, TRUE);
}

bool ViewerWindow::OnSplitter(LPARAM point) const {
  if (!m_paneShown) return false;
  RECT pane;
  GetWindowRect(m_pane.Handle(), &pane);
  MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&pane), 2);
  const int x = short(LOWORD(point)), y = short(HIWORD(point));
  return x >= pane.right && x < pane.right + kGap && y >= pane.top && y < pane.bottom;
}

void ViewerWindow::ShowView() {
  const bool document = m_face.HasDocument() && m_face.PageCount() > 0;
  const int page = document ? m_face.PageInView() + 1 : 0;
  m_page.Show(page, document ? m_pictures.Get(page) : nullptr);
  SetStatus(0, document ? "Page " + std::to_string(page) + " of " + std::to_string(m_face.PageCount())
                        : std::string("No document"));
  if (m_pictures.Waiting()) SetTimer(m_window, kPictureTimer, sheafpages::kPicturePollMs, nullptr);
  else KillTimer(m_window, kPictureTimer);
}

void ViewerWindow::SetStatus(int part, const std::string& text) {
  const std::wstring wide = Wide(text);
  SendMessageW(m_status, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(wide.c_str()));
  UpdateWindow(m_status);
}

std::string ViewerWindow::StatusText(int part) const {
  wchar_t text[512] = {};
  if (LOWORD(SendMessageW(m_status, SB_GETTEXTLENGTHW, part, 0)) >= 512) return "";
  SendMessageW(m_status, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return utf8;
}

// The trace pane is a top-level window, as the plug-in's channel finds only
// those, owned by this one and kept at its right edge (its left, when the
// screen ends there).
void ViewerWindow::ToggleTrace() {
  if (m_trace != nullptr) {
    DestroyWindow(m_trace);
    return;
  }
  TraceWindowOptions options;
  options.title = "Trace";
  options.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
  options.exStyle = WS_EX_TOOLWINDOW;
  options.owner = m_window;
  options.onDestroy = [this] { m_trace = nullptr; };
  m_trace = CreateTraceWindow(GetModuleHandleW(nullptr), options);
  if (m_trace == nullptr) return;
  DockTrace();
  ShowWindow(m_trace, SW_SHOWNOACTIVATE);
}

void ViewerWindow::DockTrace() {
  if (m_trace == nullptr || IsIconic(m_window)) return;
  RECT main;
  GetWindowRect(m_window, &main);
  int x = main.right;
  if (x + kTraceWidth > GetSystemMetrics(SM_CXVIRTUALSCREEN) && main.left >= kTraceWidth) x = main.left - kTraceWidth;
  SetWindowPos(m_trace, nullptr, x, main.top, kTraceWidth, main.bottom - main.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------

LRESULT CALLBACK ViewerWindow::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    auto* self = reinterpret_cast<ViewerWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->m_window = w;
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ViewerWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(w, m, wp, lp);
  return self->OnMessage(m, wp, lp);
}

LRESULT ViewerWindow::OnMessage(UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITMENUPOPUP:
      FillPopup(reinterpret_cast<HMENU>(wp));
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wp);
      if (id == kCloseCommand) PostMessageW(m_window, WM_CLOSE, 0, 0);
      else if (id == kTraceCommand) ToggleTrace();
      else if (id >= kFirstItemCommand && id - kFirstItemCommand < m_itemCommands.size())
        RunItem(m_itemCommands[id - kFirstItemCommand]);
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      if (header->hwndFrom == m_pane.Handle()) return m_pane.OnNotify(header);
      break;
    }
    case kNoticeMessage:
      m_face.Notice();
      return 0;
    case WM_TIMER:
      if (wp == kPictureTimer && m_pictures.LookAgain()) ShowView();
      return 0;
    case WM_SIZE:
      Layout();
      DockTrace();
      return 0;
    case WM_MOVE:
      DockTrace();
      return 0;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(m_window, &p);
      if (LOWORD(lp) == HTCLIENT && (m_dragging || OnSplitter(MAKELPARAM(p.x, p.y)))) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      if (OnSplitter(lp)) {
        m_dragging = true;
        m_grabbedAt = short(LOWORD(lp)) - m_paneWidth;
        SetCapture(m_window);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (m_dragging) {
        m_paneWidth = std::max(kMinPaneWidth, short(LOWORD(lp)) - m_grabbedAt);
        Layout();
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      m_dragging = false;
      if (m == WM_LBUTTONUP && GetCapture() == m_window) ReleaseCapture();
      return 0;
    case WM_SETFOCUS:
      if (m_paneShown) SetFocus(m_pane.Handle());
      return 0;
    case WM_CLOSE:
      DestroyWindow(m_window);
      return 0;
    case WM_DESTROY:
      KillTimer(m_window, kPictureTimer);
      m_face.Observe(nullptr);
      if (m_quitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = m_window;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      m_window = m_status = m_trace = nullptr;
      return DefWindowProcW(window, m, wp, lp);
    }
  }
  return DefWindowProcW(m_window, m, wp, lp);
}

}  // namespace sheafwindow
