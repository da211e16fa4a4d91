// What the module's tests share beyond the kit: a fixture that gives every
// test a fresh host and a freshly mapped module (so the module's process-wide
// values start from zero), and the worked example's tree.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sheafhost/lib/dialog_answer.h"
#include "sheafhost/lib/host.h"
#include "sheafhost/lib/program_paths.h"
#include "sheafhost/lib/run_command.h"
#include "tests/kit/dialog_answerer.h"
#include "tests/kit/trace_viewer_window.h"
#include "tests/kit/windows.h"

using sheafhost::ModulePath;
using sheafkit::TestTraceViewer;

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
    host->Log().Clear();
  }

  std::unique_ptr<sheafhost::Host> host;
};

// The tree of a 20-page document used across the tests:
//   A (0) > A1 (2), A2 (5) > A2a (6), A2b (8);  B (12) > B1 (13), B2 (13), B3 (11);  C (15)
struct WorkedExample {
  int A, A1, A2, A2a, A2b, B, B1, B2, B3, C;
};

inline WorkedExample OpenWorkedExample(sheafhost::Host& host) {
  sheafhost::ViewerModel& v = host.Viewer();
  v.OpenDocument(20);
  WorkedExample t;
  t.A = v.AddBookmark("A", 0);
  t.A1 = v.AddBookmark("A1", 2, t.A);
  t.A2 = v.AddBookmark("A2", 5, t.A);
  t.A2a = v.AddBookmark("A2a", 6, t.A2);
  t.A2b = v.AddBookmark("A2b", 8, t.A2);
  t.B = v.AddBookmark("B", 12);
  t.B1 = v.AddBookmark("B1", 13, t.B);
  t.B2 = v.AddBookmark("B2", 13, t.B);
  t.B3 = v.AddBookmark("B3", 11, t.B);
  t.C = v.AddBookmark("C", 15);
  return t;
}
