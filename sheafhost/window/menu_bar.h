// The window's menu bar, made of the host's menus: every item a plug-in adds
// shows there, enabled as its procedure answers when the menu opens. Beside
// them the window's own items (File > Open... with the recent files, File >
// Close, View > Trace, Help > About Extensions). The bar owns its menus until the window holds it, and takes
// them back before the window goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sheafhost/window/viewer_face.h"
#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

class MenuBar {
 public:
  // Menu command identifiers of the window's own items.
  enum : UINT {
    kCloseCommand = 100,
    kTraceCommand = 101,
    kNextPageCommand = 102,
    kPreviousPageCommand = 103,
    kGoToPageCommand = 104,
    kAloneColumnCommand = 105,
    kPrintSetupCommand = 106,
    kOpenCommand = 107,
    kFirstRecentCommand = 200,  // File's recent files, most recent first
    kLastRecentCommand = 299,
    kFirstItemCommand = 1000
  };

  explicit MenuBar(ViewerFace& face) : m_face(face) {}
  ~MenuBar() { Detach(); }
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Builds the bar again from the host's menus and gives it to `window`.
  void Build(HWND window);
  // Takes the bar back from the window (before it is destroyed).
  void Detach();
  // What the View and File menus mark and enable as they open.
  struct ViewState {
    bool traceShown = false;          // View > Trace
    bool paging = false;              // the page items
    bool aloneColumn = false;         // View > Pages Alone, marked
    bool aloneKnown = false;          // ... and enabled (the window can ask what a bookmark prints)
    bool printSetup = false;          // File > Print Setup..., enabled
    bool opening = false;             // File > Open... and the recent files, enabled
    bool printable = true;            // Extensions > &Sheafcast may be enabled (a document that prints)
    std::vector<std::string> recent;  // File's recent files (Linux paths), most recent first
  };
  // Fills a popup as it opens (WM_INITMENUPOPUP).
  void Fill(HMENU popup, const ViewState& view);
  // The recent file a command identifier stands for, as the menu last showed them; "" for none.
  std::string RecentOf(UINT command) const;
  // The host item a command identifier stands for, or "" for none.
  std::string ItemOf(UINT command) const;

 private:
  enum class PopupKind { File, View, Help, HostMenu };
  struct Popup {
    HMENU menu;  // owned by the bar (or by the Help popup, for About Extensions)
    PopupKind kind;
    std::string hostMenu;  // the host's menu shown in it
  };
  UINT CommandOf(const std::string& itemName);

  ViewerFace& m_face;
  HWND m_window = nullptr;
  ScopedMenu m_bar;
  std::vector<Popup> m_popups;
  std::vector<std::string> m_itemCommands;  // item name by command - kFirstItemCommand
  std::vector<std::string> m_recent;        // by command - kFirstRecentCommand
};

}  // namespace sheafwindow
