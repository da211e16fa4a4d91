// The viewer window's timers, one id each: the window's own, its
// selection preview's and its Print Setup's share the one window.
#pragma once

#include <windows.h>

namespace sheafwindow {

enum TimerId : UINT_PTR {
  kPictureTimer = 1,     // a page picture asked for: look again
  kSelectionTimer = 2,   // the selection settled: say what it prints
  kPrintSetupTimer = 3,  // the front's answer to a Print Setup
  kFillTimer = 4,        // the bookmarks pane's tree: fill in more rows (on the tree)
  kOpenTimer = 5,        // the front's answer to File > Open...
};

}  // namespace sheafwindow
