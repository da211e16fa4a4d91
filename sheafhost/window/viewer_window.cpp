#include "sheafhost/window/viewer_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "exchange/page_labels.h"
#include "exchange/page_pictures.h"
#include "exchange/test_holds.h"
#include "plugin/abi/menu_names.h"
#include "plugin/abi/window_titles.h"
#include "sheafhost/window/alert_box.h"
#include "sheafhost/window/go_to_page.h"
#include "sheafhost/window/resource_ids.h"
#include "sheafhost/window/text.h"
#include "sheafhost/window/timer_ids.h"
#include "sheafhost/window/trace_window.h"
#include "sheafhost/window/ui_font.h"
#include "sheafhost/window/window_class.h"

namespace sheafwindow {

namespace {

constexpr wchar_t kClass[] = L"SheafhostViewer";
constexpr UINT kNoticeMessage = WM_APP + 1;  // look at the model again, from the loop that runs
constexpr int kPaneId = 10, kPageId = 11, kStatusId = 12;
constexpr int kPaneWidth = 250, kMinPaneWidth = 60, kGap = 5, kTraceWidth = 360;

// The system menu holds the window's own items only (Restore, Move, Size,
// Minimize, Maximize, Close): Wine adds one of its own, which is no part of
// this program.
void KeepOwnSystemMenu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu == nullptr) return;
  const UINT own[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(menu, i);
    const bool separator = (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    const bool ours = std::find(std::begin(own), std::end(own), id) != std::end(own);
    // A separator stays only between two items that stay.
    const bool last = i == GetMenuItemCount(menu) - 1;
    if ((!ours && !separator) || (separator && last)) DeleteMenu(menu, UINT(i), MF_BYPOSITION);
  }
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {  // separators left at the end
    if (!(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR)) break;
    DeleteMenu(menu, UINT(i), MF_BYPOSITION);
  }
}

}  // namespace

ViewerWindow::ViewerWindow(ViewerFace& face, ViewerWindowOptions options)
    : m_face(face),
      m_options(std::move(options)),
      m_pictures(m_options.pagesDir,
                 [this](const std::string& line) {
                   if (m_options.say) m_options.say(line);
                 }),
      m_menuBar(face),
      m_report(m_options.jobsOut, m_options.jobsWhere,
               [this](const std::string& line) {
                 if (m_options.say) m_options.say(line);
               }),
      m_loop(CommandLoopHooks{[this] { return m_trace; }, [this](const std::string& text) { SetStatus(1, text); },
                              [this](bool stop) { m_face.StopPrinting(stop); }, [this] { TakeActivationBack(); }},
             m_options.progressBoxAfterMs, m_options.deliveryAnswers ? m_options.pagesDir : std::string()),
      m_printSetup(m_options.printersFile, m_options.pagesDir, m_options.jobsWhere, m_options.say),
      m_opening(m_options.pagesDir, m_options.say),
      m_preview(
          PreviewHooks{m_options.preview.preview ? std::function<std::optional<sheafhost::Preview>()>([this] {
                         return Unobserved<std::optional<sheafhost::Preview>>(m_options.preview.preview);
                       })
                                                 : nullptr,
                       m_options.preview.alone ? std::function<sheafexchange::AloneRange(int)>([this](int b) {
                         return Unobserved<sheafexchange::AloneRange>([&] { return m_options.preview.alone(b); });
                       })
                                               : nullptr},
          m_options.pageLabels, [this](const std::string& text) { SetStatus(kSummaryPart, text); },
          [this] { return m_loop.Busy() || m_inAlert; }),
      m_paneWidth(kPaneWidth) {}

// A preview's view moves are none of the window's: it looks away while it runs.
template <typename Result>
Result ViewerWindow::Unobserved(const std::function<Result()>& run) {
  m_face.Observe(nullptr);
  struct Again {
    ViewerWindow& w;
    ~Again() { w.m_face.Observe(&w); }
  } again{*this};
  return run();
}

ViewerWindow::~ViewerWindow() {
  m_face.Observe(nullptr);
  if (m_window != nullptr) DestroyWindow(m_window);
}

bool ViewerWindow::Create(std::string* error) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterWindowClass(instance, kClass, Proc, GetSysColorBrush(COLOR_3DFACE))) {
    if (error) *error = "cannot register the viewer window's class";
    return false;
  }
  m_window = CreateWindowExW(0, kClass, WindowTitle().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 30, 30, 860, 660,
                             nullptr, nullptr, instance, this);
  if (m_window == nullptr) {
    if (error) *error = "cannot create the viewer window";
    return false;
  }
  // The product's icon, in the title bar and the task switcher (shared: the system keeps it).
  for (const auto& [which, size] : {std::make_pair(ICON_BIG, SM_CXICON), std::make_pair(ICON_SMALL, SM_CXSMICON)}) {
    const int side = GetSystemMetrics(size);
    if (HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDI_SHEAFHOST), IMAGE_ICON, side, side, LR_SHARED))
      SendMessageW(m_window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
  m_loop.Attach(m_window);
  if (m_opening.Offered()) DragAcceptFiles(m_window, TRUE);
  m_loop.HoldPrintAtJob(m_options.holdPrintAtJob);
  KeepOwnSystemMenu(m_window);
  m_status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0, 0, 0,
                             0, m_window, reinterpret_cast<HMENU>(INT_PTR(kStatusId)), instance, nullptr);
  int parts[] = {200, 520, -1};
  SendMessageW(m_status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  m_pane.Create(
      m_window, kPaneId,
      [this](const std::vector<int>& inOrder) {
        m_face.SetSelection(inOrder);
        if (Printable()) m_preview.Changed();
      },
      [this](int bookmark) { m_face.PerformAction(bookmark); });
  m_page.Create(m_window, kPageId, [this](PageView::Move move) { Page(move); });
  m_preview.Attach(m_window, m_pane.Handle());
  m_preview.OnClippedTitle([this](int bookmark) { return m_pane.ClippedTitle(bookmark); });
  m_pane.OnGoToPage([this] { Page(PageView::Move::Named); });
  m_pane.OnSwitchPane([this] { SwitchPane(); });
  m_page.OnSwitchPane([this] { SwitchPane(); });
  if (m_pane.Handle() == nullptr || m_page.Handle() == nullptr || m_status == nullptr) {
    if (error) *error = "cannot create the viewer window's panes";
    DestroyWindow(m_window);
    return false;
  }
  // Titles in any script: the pane, its tooltip and the status bar in a face with fallbacks for them.
  m_uiFont = MakeUiFont();
  if (m_uiFont) {
    for (HWND control : {m_pane.Handle(), m_status, m_preview.Tooltip()})
      if (control != nullptr) SendMessageW(control, WM_SETFONT, WPARAM(m_uiFont.Get()), FALSE);
  }
  m_face.Observe(this);
  // Its menus, layout and page now; the pane is filled once the module has
  // loaded (Refresh), not twice.
  BuildFrame();
  return true;
}

void ViewerWindow::Show() {
  ShowWindow(m_window, SW_SHOWNORMAL);
  UpdateWindow(m_window);
  SetForegroundWindow(m_window);
  SetFocus(m_pane.Handle());
  if (m_options.trace && m_trace == nullptr) ToggleTrace();
  m_preview.Changed();  // the selection the document opened with
  SetStatus(1, ViewOnlyStatus());
  if (!m_options.openAtStart.empty()) OpenFile(m_options.openAtStart);
}

void ViewerWindow::Refresh() {
  m_pane.Fill(m_face);
  BuildFrame();
}

void ViewerWindow::BuildFrame() {
  m_menuBar.Build(m_window);
  m_paneShown = m_face.IsMarked(kShowHideBookmarksItem);
  Layout();
  ShowView();
}

int ViewerWindow::Run() {
  m_quitOnDestroy = true;
  MSG msg;
  while (IsWindow(m_window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Ctrl+O wherever the keys are in the window (not a letter for the tree to search by).
    if (msg.message == WM_KEYDOWN && msg.wParam == 'O' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        (msg.hwnd == m_window || IsChild(m_window, msg.hwnd))) {
      PostMessageW(m_window, WM_COMMAND, MenuBar::kOpenCommand, 0);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// Tab, Shift+Tab and F6 move the keys between the bookmarks and the page
// view (two panes: either way is the other one).
void ViewerWindow::SwitchPane() {
  HWND focus = GetFocus();
  if (focus == m_page.Handle()) {
    if (m_paneShown) SetFocus(m_pane.Handle());
  } else {
    SetFocus(m_page.Handle());
  }
}

// ---------------------------------------------------------------------------
// Commands

void ViewerWindow::RunItem(const std::string& itemName) {
  m_loop.Run([&] { m_face.Choose(itemName); }, m_report);
  m_face.Notice();
  ShowView();  // the page the command left in view, now rendered
  if (m_loop.CloseAfterCommand()) DestroyWindow(m_window);
}

// The window is the one active when it has the screen again: not the trace
// pane or the progress box, which Wine may activate when a dialog over them
// goes.
void ViewerWindow::TakeActivationBack() {
  if (m_window == nullptr || IsIconic(m_window)) return;
  HWND active = GetActiveWindow();
  // With no window manager Wine can also leave none active once a dialog goes.
  if (active == nullptr) SetForegroundWindow(m_window);
  else if (active == m_trace || m_loop.Progress().Holds(active)) SetActiveWindow(m_window);
}

// A window that took the activation from this one, or a modal dialog idling
// over it: the plug-in's dialog, read for the record, and for the view to
// catch up before the person reads it.
void ViewerWindow::SawWindow(HWND window) {
  if (m_inAlert) return;  // the window's own dialog or an alert: no command's
  if (!m_loop.Recorder().Saw(window)) return;
  PostMessageW(m_window, kNoticeMessage, 0, 0);
}

// The front's word on a Print Setup: the status bar says where the jobs go
// now, or an alert says why nothing changed.
void ViewerWindow::PrintSetupAnswered() {
  if (m_loop.Busy()) return;  // the answer waits for the command's end
  const PrintSetup::Outcome outcome = m_printSetup.LookForAnswer();
  if (outcome.kind == PrintSetup::Outcome::Waiting) return;
  KillTimer(m_window, kPrintSetupTimer);
  if (outcome.kind == PrintSetup::Outcome::Accepted) {
    TakeActivationBack();  // after the Print Setup dialog
    m_report.SetJobsWhere(outcome.where);
    SetStatus(1, outcome.text);
    return;
  }
  m_inAlert = true;
  ShowAlert(m_window, PrintSetup::kAlertTitle, Wide(outcome.text));
  m_inAlert = false;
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
  m_loop.Recorder().Alerted(text);
  m_inAlert = true;
  ShowAlert(m_window, kViewerName, FromSystemCodePage(text));
  m_inAlert = false;
}

void ViewerWindow::Printed(const sheafhost::PrintJob& job) { m_loop.AfterEachJob(job); }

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
  if (m_paneShown && m_pane.AloneColumnShown()) InvalidateRect(m_pane.Handle(), nullptr, TRUE);  // it keeps to the edge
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
  // The pages a command moves through are not looked at: nothing is
  // rendered, or even drawn, until it returns.
  if (m_loop.Busy()) return;
  m_page.Show(page, document ? m_pictures.Get(page) : nullptr);
  SetStatus(0, document ? sheafexchange::PageStatus(m_options.pageLabels, page - 1, m_face.PageCount())
                        : std::string("No document"));
  if (m_pictures.Waiting()) SetTimer(m_window, kPictureTimer, sheafexchange::kPicturePollMs, nullptr);
  else KillTimer(m_window, kPictureTimer);
}

void ViewerWindow::Page(PageView::Move move) {
  if (!m_face.HasDocument() || m_face.PageCount() <= 0 || m_loop.Busy()) return;
  const int last = m_face.PageCount() - 1, now = m_face.PageInView();
  int to = now;
  switch (move) {
    case PageView::Move::Next: to = now + 1; break;
    case PageView::Move::Previous: to = now - 1; break;
    case PageView::Move::First: to = 0; break;
    case PageView::Move::Last: to = last; break;
    case PageView::Move::Named: to = AskForPage(m_window, now + 1, last + 1, m_options.pageLabels) - 1; break;
  }
  if (to < 0) return;  // not named
  to = std::max(0, std::min(last, to));
  if (to != now) m_face.GoToPage(to);
}

void ViewerWindow::SetStatus(int part, const std::string& text) {
  const std::wstring wide = Wide(text);
  SendMessageW(m_status, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(wide.c_str()));
  SendMessageW(m_status, SB_SETTIPTEXTW, part, reinterpret_cast<LPARAM>(wide.c_str()));  // read whole when cut short
  UpdateWindow(m_status);
}

std::string ViewerWindow::StatusText(int part) const {
  wchar_t text[512] = {};
  if (LOWORD(SendMessageW(m_status, SB_GETTEXTLENGTHW, part, 0)) >= 512) return "";
  SendMessageW(m_status, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
  return Utf8(text);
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
  // Asked for from the start (--trace), its lines go to the front too, as without the window.
  if (m_options.trace)
    options.onLine = [this](const std::string& line) {
      if (m_options.say) m_options.say(kTraceLinePrefix + line);
    };
  m_trace = CreateTraceWindow(GetModuleHandleW(nullptr), options);
  if (m_trace == nullptr) return;
  DockTrace();
  ShowWindow(m_trace, SW_SHOWNOACTIVATE);
}

// View > Pages Alone: each row says what its bookmark prints alone.
void ViewerWindow::ToggleAloneColumn() {
  if (m_pane.AloneColumnShown() || !m_options.preview.alone) return m_pane.ShowAloneColumn(nullptr);
  m_pane.ShowAloneColumn([this](int bookmark) { return m_preview.AloneColumnText(bookmark); });
}

// At the window's right edge; at its left when the screen ends there; and on
// screen always, over the window if there is no room beside it.
void ViewerWindow::DockTrace() {
  if (m_trace == nullptr || IsIconic(m_window)) return;
  RECT main;
  GetWindowRect(m_window, &main);
  const int screen = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int x = main.right;
  if (x + kTraceWidth > screen) x = main.left >= kTraceWidth ? main.left - kTraceWidth : screen - kTraceWidth;
  SetWindowPos(m_trace, nullptr, std::max(0, x), main.top, kTraceWidth, main.bottom - main.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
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
      m_menuBar.Fill(
          reinterpret_cast<HMENU>(wp),
          {m_trace != nullptr, m_face.HasDocument() && m_face.PageCount() > 0, m_pane.AloneColumnShown(),
           bool(m_options.preview.alone),
           m_printSetup.Offered() && !m_printSetup.Waiting() && !m_loop.Busy() && !m_opening.Waiting(),
           m_opening.Offered() && !m_opening.Waiting() && !m_loop.Busy(), Printable(), m_opening.RecentFiles()});
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wp);
      if (id == MenuBar::kCloseCommand) PostMessageW(m_window, WM_CLOSE, 0, 0);
      else if (id == MenuBar::kOpenCommand) AskForDocument();
      else if (const std::string recent = m_menuBar.RecentOf(id); !recent.empty()) OpenFile(recent);
      else if (id == MenuBar::kTraceCommand) ToggleTrace();
      else if (id == MenuBar::kAloneColumnCommand) ToggleAloneColumn();
      else if (id == MenuBar::kNextPageCommand) Page(PageView::Move::Next);
      else if (id == MenuBar::kPreviousPageCommand) Page(PageView::Move::Previous);
      else if (id == MenuBar::kGoToPageCommand) Page(PageView::Move::Named);
      else if (id == MenuBar::kPrintSetupCommand && !m_loop.Busy()) {
        m_inAlert = true;  // a dialog of the window's own, as an alert is
        const bool sent = m_printSetup.Ask(m_window);
        m_inAlert = false;
        if (sent) SetTimer(m_window, kPrintSetupTimer, sheafexchange::kPrintSetupPollMs, nullptr);
      } else if (const std::string item = m_menuBar.ItemOf(id); !item.empty()) {
        if (item != kPrintItemName || Printable()) RunItem(item);
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) SawWindow(reinterpret_cast<HWND>(lp));
      break;
    case WM_ENTERIDLE:
      if (wp == MSGF_DIALOGBOX) SawWindow(reinterpret_cast<HWND>(lp));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      LRESULT result = 0;
      if (m_preview.OnNotify(header, &result)) return result;
      if (header->hwndFrom == m_pane.Handle()) return m_pane.OnNotify(header);
      break;
    }
    case kNoticeMessage: m_face.Notice(); return 0;
    case WM_TIMER:
      if (wp == kPictureTimer && m_pictures.LookAgain()) ShowView();
      if (wp == kSelectionTimer) m_preview.Settled(m_face.Selection().size());
      if (wp == kPrintSetupTimer) PrintSetupAnswered();
      if (wp == kOpenTimer) OpenAnswered();
      return 0;
    case WM_DROPFILES: {  // the first PDF dropped, as File > Open... would open it
      const HDROP drop = reinterpret_cast<HDROP>(wp);
      std::wstring file(size_t(DragQueryFileW(drop, 0, nullptr, 0)) + 1, L'\0');
      file.resize(DragQueryFileW(drop, 0, &file[0], UINT(file.size())));
      DragFinish(drop);
      if (const std::string path = DocumentOpening::LinuxPathOf(file); !path.empty()) OpenFile(path);
      return 0;
    }
    case WM_SIZE:
      Layout();
      InvalidateRect(m_status, nullptr, TRUE);  // its size grip is drawn anew where the corner now is
      DockTrace();
      return 0;
    case WM_GETMINMAXINFO:
      // Maximised, the window leaves the trace pane its room at the screen's right.
      if (m_trace != nullptr) {
        auto* sizes = reinterpret_cast<MINMAXINFO*>(lp);
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        sizes->ptMaxPosition.x = work.left;
        sizes->ptMaxSize.x = std::max<LONG>(kMinPaneWidth * 4, work.right - work.left - kTraceWidth);
      }
      break;
    case WM_MOVE: DockTrace(); return 0;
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
      if (m_loop.Busy()) {  // mid-command: stop it, close once it has ended
        m_loop.StopAndClose();
        return 0;
      }
      DestroyWindow(m_window);
      return 0;
    case WM_DESTROY:
      KillTimer(m_window, kPictureTimer);
      KillTimer(m_window, kSelectionTimer);
      KillTimer(m_window, kPrintSetupTimer);
      KillTimer(m_window, kOpenTimer);
      m_menuBar.Detach();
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
