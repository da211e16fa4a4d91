/*
 * Flushes files and folders to disk and turns a failed step into a Failure with the path and the
 * system's reason. WriteFileWhole writes the bytes itself; SyncWrittenPdf takes a PDF already
 * written and also checks that its end arrived; SyncFolder flushes a folder's entries, which
 * syncing a file need not cover. Each holds its descriptor in an Fd, so that an early throw still
 * closes it.
 */
#include "front/file_writes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "front/failure.h"

namespace sheafcast {
namespace {

constexpr char kPdfEnd[] = "%%EOF";
constexpr size_t kTailBytes = 1024;  // the marker ends the file, white space at most after it

Failure CannotWrite(const std::string& path, int error) {
  return Failure("cannot write " + path + " (" + std::strerror(error) + ")");
}

// Closes on every way out; the close itself is checked by Close.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // Forgets the descriptor even when close fails: Linux has released it by then, and the
  // destructor must not close a number that may be in use again.
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Why a file came out shorter than it was written: the disk full, or a file size limit.
int CauseOfShortFile(const std::string& path, const struct stat& st) {
  struct statvfs fs;
  const std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  if (statvfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 && fs.f_bavail == 0) return ENOSPC;
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      rlim_t(st.st_size) >= limit.rlim_cur)
    return EFBIG;
  return EIO;
}

}  // namespace

void WriteFileWhole(const std::string& path, const std::string& bytes) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path. Mode 0600 counts only when
  // the file is created; an existing one keeps its own.
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.Get() < 0) throw CannotWrite(path, errno);
  int error = 0;
  // write may take only part of the bytes, so done moves on by what it took; EINTR leaves error at
  // 0 and the rest is tried again.
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n > 0) done += size_t(n);
    else if (n == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  if (error == 0 && fsync(fd.Get()) != 0) error = errno;
  if (fd.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    // No partly written file is left behind. The cause is already in error, as unlink may change
    // errno.
    unlink(path.c_str());
    throw CannotWrite(path, error);
  }
}

void SyncWrittenPdf(const std::string& path, const std::string& shownAs) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) throw CannotWrite(shownAs, errno);
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) throw CannotWrite(shownAs, errno);
  if (fsync(fd.Get()) != 0) throw CannotWrite(shownAs, errno);
  const size_t tail = std::min<size_t>(kTailBytes, size_t(st.st_size));
  std::string end(tail, '\0');
  if (tail > 0 && pread(fd.Get(), &end[0], tail, st.st_size - off_t(tail)) != ssize_t(tail))
    throw CannotWrite(shownAs, errno != 0 ? errno : EIO);
  while (!end.empty() && std::strchr(" \t\r\n", end.back()) != nullptr) end.pop_back();
  // sizeof counts the closing NUL, so 5 characters are compared: an end of "%%EOF\r\n" passes once
  // its line end is stripped, "%%EO" is reported as a short file.
  if (end.size() < sizeof kPdfEnd - 1 || end.compare(end.size() - (sizeof kPdfEnd - 1), std::string::npos, kPdfEnd) != 0)
    throw CannotWrite(shownAs, CauseOfShortFile(path, st));
  if (fd.Close() != 0) throw CannotWrite(shownAs, errno);
}

void SyncFolder(const std::string& folder) {
  Fd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || fsync(fd.Get()) != 0) throw CannotWrite(folder, errno);
  if (fd.Close() != 0) throw CannotWrite(folder, errno);
}

}  // namespace sheafcast
