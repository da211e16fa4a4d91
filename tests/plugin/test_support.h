// What the tests share: where the built module is, and a fixture that gives
// every test a fresh host and a freshly mapped module (so the module's
// process-wide values start from zero).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "sheafhost/lib/host.h"

inline std::string ModulePath() { return sheafhost::BesideThisProgram("Sheafcast.api"); }

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<sheafhost::Host>();
    std::string error;
    ASSERT_TRUE(host->LoadModule(ModulePath(), &error)) << error;
  }
  void TearDown() override { host.reset(); }

  // Loads as the host does and forgets what loading recorded.
  void Load() {
    std::string failed;
    ASSERT_TRUE(host->RunLoading(&failed)) << "loading stopped at " << failed;
    host->calls.clear();
  }

  std::unique_ptr<sheafhost::Host> host;
};

#include "sheafhost/lib/dialog_answerer.h"

// The tree of a 20-page document used across the tests:
//   A (0) > A1 (2), A2 (5) > A2a (6), A2b (8);  B (12) > B1 (13), B2 (13), B3 (11);  C (15)
struct WorkedExample {
  int A, A1, A2, A2a, A2b, B, B1, B2, B3, C;
};

inline WorkedExample OpenWorkedExample(sheafhost::Host& host) {
  host.OpenDocument(20);
  WorkedExample t;
  t.A = host.AddBookmark("A", 0);
  t.A1 = host.AddBookmark("A1", 2, t.A);
  t.A2 = host.AddBookmark("A2", 5, t.A);
  t.A2a = host.AddBookmark("A2a", 6, t.A2);
  t.A2b = host.AddBookmark("A2b", 8, t.A2);
  t.B = host.AddBookmark("B", 12);
  t.B1 = host.AddBookmark("B1", 13, t.B);
  t.B2 = host.AddBookmark("B2", 13, t.B);
  t.B3 = host.AddBookmark("B3", 11, t.B);
  t.C = host.AddBookmark("C", 15);
  return t;
}

// Chooses the print item and answers its dialog; what the dialog said is
// kept in *message (empty when no dialog showed).
inline void ChoosePrint(sheafhost::Host& host, int answer = IDOK, std::string* message = nullptr) {
  sheafhost::DialogAnswerer answerer([&](HWND dialog) {
    if (message) {
      char text[256] = {};
      GetDlgItemTextA(dialog, 1000, text, sizeof text);
      *message = text;
    }
    sheafhost::ClickButton(dialog, answer);
  });
  host.Choose("ADBE:Sheafcast");
}
