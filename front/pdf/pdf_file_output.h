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

  // Never throw: a failure is kept for Commit, and nothing more is written.
  void write(unsigned char const* data, size_t length) override;
  void finish() override;
  // Puts the file on disk and closes it; throws on any failure, the first
  // write's included.
  void Commit();

 private:
  void Flush();

  int fd_;
  std::vector<unsigned char> buffer_;
  // The first write's failure (an errno), said by Commit: the library
  // finishes its pipelines where nothing may throw.
  int error_ = 0;
};

}  // namespace sheafpdf
