/*
 * Gathers the bytes a qpdf writer sends into one buffer and hands them to the descriptor in large
 * writes. An errno from any of these stops later output and waits for Commit, which must come
 * last: the destructor closes the descriptor but reports nothing.
 */
#include "pdf_file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sheafpdf {
namespace {

constexpr size_t kBuffer = size_t{256} * 1024;

[[noreturn]] void Fail(const char* what, int error) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(error));
}

}  // namespace

FileOutput::FileOutput(const std::string& path)
    : Pipeline("job file", nullptr), fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (fd_ < 0) Fail("cannot create", errno);
  buffer_.reserve(kBuffer);
}

FileOutput::~FileOutput() {
  if (fd_ >= 0) close(fd_);
}

void FileOutput::write(unsigned char const* data, size_t length) {
  if (error_ != 0) return;
  // Held bytes go out first, which keeps the order and lets the assign below replace an empty
  // buffer: with 200 KiB held, a 100 KiB block flushes the 200 and is then held itself.
  if (buffer_.size() + length > kBuffer) Flush();
  if (length >= kBuffer) {
    buffer_.assign(data, data + length);
    Flush();
  } else {
    buffer_.insert(buffer_.end(), data, data + length);
  }
}

void FileOutput::Flush() {
  size_t done = 0;
  while (error_ == 0 && done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    else done += size_t(n);
  }
  buffer_.clear();
}

void FileOutput::finish() { Flush(); }

void FileOutput::Commit() {
  Flush();
  if (error_ != 0) Fail("cannot write", error_);
  // Not synced here, one file at a time: the caller makes a folder of jobs
  // durable at once (SyncFilesIn) before it puts them in place.
  const int fd = fd_;
  // Given up before the close, so that the destructor does not close the same number again when
  // Fail throws.
  fd_ = -1;
  if (close(fd) != 0) Fail("cannot write", errno);
}

}  // namespace sheafpdf
