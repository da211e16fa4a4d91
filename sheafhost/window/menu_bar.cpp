/*
 * Builds the window's menu bar and fills each popup at the moment it opens. Build makes empty
 * popups and records what each one shows; Fill finds the opening popup in that record, drops its
 * old items and inserts the host's items followed by the window's own. While filling, it also
 * notes which item or recent file each command identifier stands for, and ItemOf and RecentOf read
 * those lists when a command is chosen.
 */
#include "sheafhost/window/menu_bar.h"

#include <algorithm>

#include "plugin/abi/menu_names.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {
constexpr char kAboutExtensionsTitle[] = "About &Extensions";

// "&2 report.pdf  (/home/me/docs)": the name first, each "&" of the path shown as itself.
std::wstring RecentTitle(size_t index, const std::string& path) {
  // "/a.pdf" has its only slash at 0, so the name is "a.pdf" and the folder "/".
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  std::wstring title = L"&" + std::to_wstring(index + 1) + L" ";
  for (wchar_t c : Wide(name + "  (" + folder + ")")) {
    if (c == L'&') title += L'&';
    title += c;
  }
  return title;
}
}  // namespace

// The new bar and its popups are made in locals and become members only once the window has taken
// the bar. If SetMenu fails, the old bar is already gone and m_popups is empty, so Fill does
// nothing.
void MenuBar::Build(HWND window) {
  ScopedMenu bar(CreateMenu());
  std::vector<Popup> popups;
  // Each popup belongs to the bar from the moment it is appended.
  auto add = [&](HMENU into, const std::string& title, PopupKind kind, const std::string& hostMenu) {
    HMENU popup = CreatePopupMenu();
    if (popup == nullptr) return;
    // Until the append succeeds nothing owns the popup, so a failure must destroy it here.
    if (!AppendMenuA(into, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title.c_str())) {
      DestroyMenu(popup);
      return;
    }
    popups.push_back({popup, kind, hostMenu});
  };
  add(bar.Get(), "&File", PopupKind::File, "File");
  add(bar.Get(), "&View", PopupKind::View, "View");
  add(bar.Get(), "&Extensions", PopupKind::HostMenu, kExtensionsMenu);
  // Menus that have a fixed place in the bar are skipped, or they would show twice.
  for (const std::string& name : m_face.Menus())
    if (name != "File" && name != "View" && name != kExtensionsMenu && name != kAboutExtensionsMenu && name != "Help")
      add(bar.Get(), "&" + name, PopupKind::HostMenu, name);
  // A failed add records no popup, so the last one is checked to be Help before the submenu goes
  // into it.
  add(bar.Get(), "&Help", PopupKind::Help, "Help");
  // About Extensions stays in Help for good, so the bar always owns it.
  if (popups.back().kind == PopupKind::Help)
    add(popups.back().menu, kAboutExtensionsTitle, PopupKind::HostMenu, kAboutExtensionsMenu);

  Detach();
  if (!SetMenu(window, bar.Get())) return;
  m_window = window;
  m_bar = std::move(bar);
  m_popups = std::move(popups);
}

// The bar is taken off the window before it is reset, because Windows destroys a window's menu
// along with the window and it would otherwise have two owners. A menu that someone else has set
// on the window since is left in place.
void MenuBar::Detach() {
  if (m_window != nullptr && IsWindow(m_window) && GetMenu(m_window) == m_bar.Get()) SetMenu(m_window, nullptr);
  m_window = nullptr;
  m_bar.Reset();
  m_popups.clear();
}

// An item keeps its identifier for the life of this object, even across Build, since entries are
// only appended. The first name asked for gets 1000, the next new one 1001.
UINT MenuBar::CommandOf(const std::string& itemName) {
  for (size_t i = 0; i < m_itemCommands.size(); ++i)
    if (m_itemCommands[i] == itemName) return UINT(kFirstItemCommand + i);
  m_itemCommands.push_back(itemName);
  return UINT(kFirstItemCommand + m_itemCommands.size() - 1);
}

std::string MenuBar::RecentOf(UINT command) const {
  // The lower bound is tested first because the subtraction is unsigned and would wrap to a huge
  // index.
  if (command < kFirstRecentCommand || command - kFirstRecentCommand >= m_recent.size()) return "";
  return m_recent[command - kFirstRecentCommand];
}

std::string MenuBar::ItemOf(UINT command) const {
  if (command < kFirstItemCommand || command - kFirstItemCommand >= m_itemCommands.size()) return "";
  return m_itemCommands[command - kFirstItemCommand];
}

void MenuBar::Fill(HMENU menu, const ViewState& view) {
  const Popup* popup = nullptr;
  for (const Popup& p : m_popups)
    if (p.menu == menu) popup = &p;
  if (popup == nullptr) return;
  // Help keeps its About Extensions submenu, at the end; the rest is made anew.
  const int kept = popup->kind == PopupKind::Help ? 1 : 0;
  while (GetMenuItemCount(menu) > kept) DeleteMenu(menu, 0, MF_BYPOSITION);

  bool hostItems = false;
  for (const std::string& name : m_face.Menus())
    if (name == popup->hostMenu) hostItems = true;
  // Items go in at a rising position from the top, which keeps Help's remaining submenu last.
  int at = 0;
  auto insert = [&](UINT flags, UINT_PTR id, const char* text) {
    InsertMenuA(menu, UINT(at++), MF_BYPOSITION | flags, id, text);
  };
  // The print item is enabled only if its own procedure allows it and the document prints.
  if (hostItems)
    for (const FaceItem& item : m_face.ItemsOf(popup->hostMenu))
      insert(MF_STRING | (item.enabled && (view.printable || item.name != kPrintItemName) ? MF_ENABLED : MF_GRAYED) |
                 (item.marked ? MF_CHECKED : 0),
             CommandOf(item.name), item.title.c_str());
  const bool any = at > 0;
  switch (popup->kind) {
    case PopupKind::File:
      if (any) insert(MF_SEPARATOR, 0, nullptr);
      insert(MF_STRING | (view.opening ? 0 : MF_GRAYED), kOpenCommand, "&Open...\tCtrl+O");
      // A copy of what is shown, so a chosen command still means the file the person saw even if
      // the list changes later. It holds at most 299 - 200 + 1 = 100 files, which keeps the
      // identifiers in their range.
      m_recent.assign(view.recent.begin(),
                      view.recent.begin() +
                          long(std::min<size_t>(view.recent.size(), kLastRecentCommand - kFirstRecentCommand + 1)));
      for (size_t i = 0; i < m_recent.size(); ++i) {
        if (i == 0) insert(MF_SEPARATOR, 0, nullptr);
        // The wide call, unlike the insert helper, so that path characters outside the ANSI code
        // page survive.
        InsertMenuW(menu, UINT(at++), MF_BYPOSITION | MF_STRING | (view.opening ? 0 : MF_GRAYED),
                    kFirstRecentCommand + i, RecentTitle(i, m_recent[i]).c_str());
      }
      insert(MF_SEPARATOR, 0, nullptr);
      insert(MF_STRING | (view.printSetup ? 0 : MF_GRAYED), kPrintSetupCommand, "Print Set&up...");
      insert(MF_SEPARATOR, 0, nullptr);
      insert(MF_STRING, kCloseCommand, "&Close");
      break;
    case PopupKind::View:
      if (any) insert(MF_SEPARATOR, 0, nullptr);
      insert(MF_STRING | (view.paging ? 0 : MF_GRAYED), kNextPageCommand, "&Next Page\tPgDn");
      insert(MF_STRING | (view.paging ? 0 : MF_GRAYED), kPreviousPageCommand, "&Previous Page\tPgUp");
      insert(MF_STRING | (view.paging ? 0 : MF_GRAYED), kGoToPageCommand, "&Go to Page...\tCtrl+G");
      insert(MF_SEPARATOR, 0, nullptr);
      insert(MF_STRING | (view.aloneColumn ? MF_CHECKED : 0) | (view.aloneKnown ? 0 : MF_GRAYED), kAloneColumnCommand,
             "Pages &Alone");
      insert(MF_STRING | (view.traceShown ? MF_CHECKED : 0), kTraceCommand, "&Trace");
      break;
    case PopupKind::Help:
      if (any) insert(MF_SEPARATOR, 0, nullptr);
      break;
    case PopupKind::HostMenu:
      if (!any) insert(MF_STRING | MF_GRAYED, 0, "(none)");
      break;
  }
}

}  // namespace sheafwindow
