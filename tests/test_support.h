// What the tests share: where the built module is, and a fixture that gives
// every test a fresh host and a freshly mapped module (so the module's
// process-wide values start from zero).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "hostapp/host.h"

// Path of a file beside the running test program.
inline std::string BesideTestProgram(const std::string& file) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path);
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + file;
}

inline std::string ModulePath() { return BesideTestProgram("Sheafcast.api"); }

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
