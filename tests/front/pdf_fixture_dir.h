// A temporary folder of generated fixtures, removed with the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// Collects warning lines.
struct Warnings {
  std::vector<std::string> lines;
  sheafpdf::WarningSink Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

}  // namespace sheafpdftest
