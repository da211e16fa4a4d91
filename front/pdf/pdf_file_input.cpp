#include "pdf_file_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <qpdf/QPDFExc.hh>
#include <stdexcept>

namespace sheafpdf {
namespace {

constexpr size_t kBlock = size_t{64} * 1024;

std::runtime_error Failure(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

PreadInputSource::PreadInputSource(int fd, const std::string& description)
    : fd_(fd), name_(description), block_(kBlock) {
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    const auto e = Failure("cannot read");
    close(fd_);
    throw e;
  }
  size_ = qpdf_offset_t(info.st_size);
}

PreadInputSource::~PreadInputSource() { close(fd_); }

bool PreadInputSource::Load(qpdf_offset_t at) {
  if (at >= blockStart_ && at < blockStart_ + qpdf_offset_t(blockLength_)) return true;
  if (at < 0 || at >= size_) return false;
  const qpdf_offset_t start = at - at % qpdf_offset_t(kBlock);
  ssize_t n;
  do {
    n = pread(fd_, block_.data(), kBlock, off_t(start));
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw Failure("cannot read");
  blockStart_ = start;
  blockLength_ = size_t(n);
  return at < blockStart_ + qpdf_offset_t(blockLength_);
}

// An offset outside what a file can hold comes from the file's own numbers
// (a stream /Length of 2^63-1): the library is told the file is damaged, as
// for any wrong length, and recovers or refuses. The sum is checked before
// it is made (base is never negative).
void PreadInputSource::seek(qpdf_offset_t offset, int whence) {
  const qpdf_offset_t base = whence == SEEK_END ? size_ : whence == SEEK_CUR ? position_ : 0;
  const bool outside = offset < 0 ? offset < -base : offset > std::numeric_limits<qpdf_offset_t>::max() - base;
  if (outside)
    throw QPDFExc(qpdf_e_damaged_pdf, name_, "", base,
                  "offset " + std::to_string(base) + " moved by " + std::to_string(offset) + " is outside any file");
  position_ = base + offset;
}

size_t PreadInputSource::read(char* buffer, size_t length) {
  last_offset = position_;
  size_t done = 0;
  while (done < length && Load(position_)) {
    const size_t from = size_t(position_ - blockStart_);
    const size_t n = std::min(length - done, blockLength_ - from);
    std::memcpy(buffer + done, block_.data() + from, n);
    done += n;
    position_ += qpdf_offset_t(n);
  }
  return done;
}

void PreadInputSource::unreadCh(char) {
  if (position_ > 0) --position_;
}

// As the library's own file input: the offset of the next end of line at
// or after the position, which is left after that line break's characters.
qpdf_offset_t PreadInputSource::findAndSkipNextEOL() {
  while (Load(position_)) {
    const char* from = block_.data() + (position_ - blockStart_);
    const char* end = block_.data() + blockLength_;
    const char* p = from;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    if (p == end) {
      position_ = blockStart_ + qpdf_offset_t(blockLength_);
      continue;
    }
    const qpdf_offset_t eol = blockStart_ + (p - block_.data());
    position_ = eol;
    char ch;
    while (read(&ch, 1) == 1) {
      if (ch != '\r' && ch != '\n') {
        --position_;
        break;
      }
    }
    return eol;
  }
  return position_;
}

}  // namespace sheafpdf
