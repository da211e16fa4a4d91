#include "commands/menus.h"

#include "abi/menu_names.h"
#include "diag/trace.h"
#include "host/host_calls.h"
#include "host/host_tables.h"
#include "printing/print_command.h"
#include "ui/texts.h"

namespace {

ASCallback Wrap(void* procedure) { return ASCallbackCreate(gExtensionID, procedure); }

AVMenuItem NewItem(const char* title, const char* name) {
  return AVMenuItemNew(title, name, nullptr, 0, 0, 0, nullptr, gExtensionID);
}

}  // namespace

ASBool HOST_CALL PlugInInit(void) {
  // A host without a menubar has nowhere to put the items: add none.
  AVMenubar menubar = AVAppGetMenubar();
  if (menubar == nullptr) return 1;

  // Each menu is released before the next is looked up; the procedures are
  // attached before the item is shown in its menu.
  if (AVMenu extensions = AVMenubarAcquireMenuByName(menubar, kExtensionsMenu)) {
    AVMenuItem print = NewItem(kPrintItemTitle, kPrintItemName);
    AVMenuItemSetExecuteProc(print, Wrap(reinterpret_cast<void*>(PrintSelectedBookmarks)), nullptr);
    AVMenuItemSetComputeEnabledProc(print, Wrap(reinterpret_cast<void*>(PrintCommandEnabled)), nullptr);
    AVMenuAddMenuItem(extensions, print, APPEND_MENUITEM);
    AVMenuRelease(extensions);
  }

  if (AVMenu about = AVMenubarAcquireMenuByName(menubar, kAboutExtensionsMenu)) {
    AVMenuItem item = NewItem(kAboutItemTitle, kAboutItemName);
    AVMenuItemSetExecuteProc(item, Wrap(reinterpret_cast<void*>(ShowAbout)), nullptr);
    AVMenuAddMenuItem(about, item, APPEND_MENUITEM);
    AVMenuRelease(about);
  }
  return 1;
}

ASBool HOST_CALL PrintCommandEnabled(void*) {
  if (AVAppGetNumDocs() == 0) return 0;
  TraceLine("ss", 1);
  if (AVAppGetActiveDoc() == nullptr) return 0;
  TraceLine("ss2", 1);
  return 1;
}

void HOST_CALL ShowAbout(void*) { AVAlertNote(kAboutText); }
