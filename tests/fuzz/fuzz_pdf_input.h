// A fuzz input as a PDF file the front opens by path: the bytes in an
// anonymous memory file, named by its /proc/self/fd path, so the front's
// own file input (pread, header check) reads it as it reads a real file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sheaffuzz {

class PdfInput {
 public:
  PdfInput(const std::uint8_t* data, std::size_t size);
  ~PdfInput();
  PdfInput(const PdfInput&) = delete;
  PdfInput& operator=(const PdfInput&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// Pages a target works through at most, so that one input stays quick.
constexpr int kMostPages = 64;

}  // namespace sheaffuzz
