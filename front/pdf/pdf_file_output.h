// A job's file written through a descriptor of our own, so that every
// write, the flush to disk and the close are checked (the library's own
// file output does not check its close).
#pragma once

#include <qpdf/Pipeline.hh>
#include <string>
#include <vector>

namespace sheafpdf {

class FileOutput : public Pipeline {
 public:
  // Creates or truncates the file. Throws std::runtime_error with the cause.
  explicit FileOutput(const std::string& path);
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void write(unsigned char const* data, size_t length) override;
  void finish() override;
  // Puts the file on disk and closes it; throws on any failure.
  void Commit();

 private:
  void Flush();

  int fd_;
  std::vector<unsigned char> buffer_;
};

}  // namespace sheafpdf
