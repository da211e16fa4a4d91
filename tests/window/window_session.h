// What the window tests share: a host with the built module loaded and a
// document open, the viewer window over it on the screen, a stand-in for
// the front that serves page pictures, and real input (SendInput) aimed at
// what a person would click or type.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheafhost/lib/host.h"
#include "sheafhost/window/model_face.h"
#include "sheafhost/window/viewer_window.h"

// The document of the window tests, 20 pages (zero-based pages in brackets):
//   Part I [0] > Chapter 1 [2], Chapter 2 [5] > Section 2.1 [6], Section 2.2 [8]
//   Part II [12] > Chapter 3 [13], Chapter 4 [16]
//   Appendix – Übersicht [18]
struct Outline {
  int partI, chapter1, chapter2, section21, section22, partII, chapter3, chapter4, appendix;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window: with the outline as the active document, or with none.
  void Open(bool withDocument = true, bool trace = false);
  // Opens the window on a manual of `chapters` one-page chapters, all of them selected or none.
  void OpenManual(int chapters, bool allSelected = true);

  // ---- real input
  void ClickBookmark(int bookmark, std::vector<WORD> heldKeys = {}, int clicks = 1);
  void ClickAt(HWND window, POINT client, std::vector<WORD> heldKeys = {}, int clicks = 1);
  void Drag(HWND window, POINT from, POINT to);  // client coordinates of `window`
  void Wheel(HWND window, int notches);          // over the window's centre; towards the person when negative
  void Keys(std::vector<WORD> keys, std::vector<WORD> heldKeys = {});  // each pressed and released, in turn
  void AltKeys(WORD letter, std::vector<WORD> then = {});              // Alt+letter, then the keys
  // Pumps messages until `done` or a few seconds have passed; answers `done`.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 8000);

  sheafhost::ViewerModel& Model() { return host->Viewer(); }
  void OpenWindow(const std::string& title, bool trace);
  std::string TempPath(const std::string& name) const { return temp + "\\" + name; }
  std::vector<std::string> Said(const std::string& kind) const;  // lines told the front, of one kind

  std::unique_ptr<sheafhost::Host> host;
  std::unique_ptr<sheafwindow::ModelFace> face;
  std::unique_ptr<sheafwindow::ViewerWindow> window;
  std::unique_ptr<sheafwindow::NoticeAfterEachCall> noticing;
  Outline outline{};
  std::string temp;               // this test's folder: page pictures, job reports
  std::vector<std::string> said;  // what the window told the front, line by line
  bool servePictures = true;
  std::vector<std::string> pageLabels;  // the document's page labels, set before Open; empty: none
  DWORD progressBoxAfterMs = 250;       // set before Open
  bool preview = false;                 // the status bar's selection summary and the tooltips, set before Open
};

// A picture of two colours, its upper and lower half, as the front writes it (page_pictures.h).
void WriteBitmapFile(const std::string& path, int width, int height, COLORREF colour, COLORREF lowerHalf);

// All the text in a window and its children (UTF-8), for reading a message box.
std::string AllText(HWND window);

// The centre of a window, in its own client coordinates.
POINT CentreOf(HWND window);
