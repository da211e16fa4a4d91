// A temporary folder of generated fixtures, removed with the object; and
// the base of a suite whose tests share one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "front/pdf/pdf_document.h"
#include "tools/pdfgen/fixtures.h"

namespace sheafpdftest {

class FixtureDir {
 public:
  FixtureDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sheafpdf-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buffer.data();
  }
  ~FixtureDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FixtureDir(const FixtureDir&) = delete;
  FixtureDir& operator=(const FixtureDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Writes the named fixture and returns its path.
  std::string Make(const std::string& fixture) const {
    const sheafpdfgen::Fixture* f = sheafpdfgen::FindFixture(fixture);
    if (!f) throw std::runtime_error("no fixture " + fixture);
    const std::string path = File(fixture + ".pdf");
    if (!std::filesystem::exists(path)) f->write(path);
    return path;
  }

 private:
  std::string path_;
};

// Paths in the folder for n job files: STEM1.pdf to STEMn.pdf.
inline std::vector<std::string> Paths(const FixtureDir& dir, const std::string& stem, size_t n) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < n; ++i) paths.push_back(dir.File(stem + std::to_string(i + 1) + ".pdf"));
  return paths;
}

// The base of a suite whose tests share one folder of fixtures (dir_),
// made before its first test and removed after its last.
template <typename Base = testing::Test>
class SharedFixtures : public Base {
 protected:
  static void SetUpTestSuite() { dir_ = new FixtureDir; }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static inline FixtureDir* dir_ = nullptr;
};

// Collects warning lines.
struct Warnings {
  std::vector<std::string> lines;
  sheafpdf::WarningSink Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

}  // namespace sheafpdftest
