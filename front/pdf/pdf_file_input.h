// The library's input read from a file descriptor with pread: the file is
// never held in memory whole, and processes forked after opening each keep
// their own position (a shared FILE* or file offset would mix them up).
#pragma once

#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

namespace sheafpdf {

class PreadInputSource : public InputSource {
 public:
  // Takes `fd` (a regular file), closing it with the source.
  PreadInputSource(int fd, const std::string& description);
  ~PreadInputSource() override;
  PreadInputSource(const PreadInputSource&) = delete;
  PreadInputSource& operator=(const PreadInputSource&) = delete;

  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return position_; }
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override { position_ = 0; }
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char) override;

 private:
  // Makes the block holding `at` the current one; false at the end.
  bool Load(qpdf_offset_t at);

  int fd_;
  std::string name_;
  qpdf_offset_t size_ = 0, position_ = 0;
  std::vector<char> block_;
  qpdf_offset_t blockStart_ = 0;
  size_t blockLength_ = 0;
};

}  // namespace sheafpdf
