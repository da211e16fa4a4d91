// The confirmation dialog: tells the user how many selected bookmarks are
// about to be printed and answers whether they confirmed.
#pragma once

#include <windows.h>

#include <string>

#include "ui/resource.h"

class startPring {
 public:
  enum { IDD = IDD_STARTPRING };

  explicit startPring(HWND parent = nullptr);

  // Shows the dialog modally from the module's own template. Answers IDOK (1)
  // for OK or Enter, IDCANCEL (2) for Cancel, Escape or closing, and -1 when
  // the dialog cannot be made.
  INT_PTR DoModal();

  int m_nSelected = 0;

 protected:
  BOOL OnInitDialog();

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_parent;
  HWND m_hWnd = nullptr;
};

// "You are about to print pages attached %d selected bookmarks." for `count`.
std::string SelectedBookmarksMessage(int count);
