/*
 * Writes files and syncs folders, turning each failed system call into a Failure that names the
 * path. PutFileInPlace builds on WriteFileWhole: it writes a partial file, renames it, then syncs
 * the folder if the file is to last.
 */
#include "front/run/file_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "front/run/failure.h"
#include "front/run/owned_fd.h"
#include "front/run/path_names.h"

namespace sheafcast {
namespace {

Failure CannotWrite(const std::string& path, int error) {
  return Failure("cannot write " + path + " (" + std::strerror(error) + ")");
}

}  // namespace

void WriteFileWhole(const std::string& path, const std::string& bytes, Lasting lasting) {
  OwnedFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.Get() < 0) throw CannotWrite(path, errno);
  int error = 0;
  // A write may take only part: if 60 of 100 bytes go, the next starts at 60. EINTR leaves error
  // at 0 and so retries, while a write of nothing counts as EIO rather than looping forever.
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n > 0) done += size_t(n);
    else if (n == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  if (error == 0 && lasting == Lasting::Durable && fsync(fd.Get()) != 0) error = errno;
  // Closed before the unlink, and an earlier error is kept as the real cause.
  if (fd.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(path.c_str());
    throw CannotWrite(path, error);
  }
}

void PutFileInPlace(const std::string& path, const std::string& bytes, Lasting lasting) {
  const std::string folder = FolderOf(path);
  // In the same folder, because rename cannot cross file systems.
  const std::string partial = folder + "/." + BaseName(path) + ".partial";
  WriteFileWhole(partial, bytes, lasting);
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink may change errno.
    const int error = errno;
    unlink(partial.c_str());
    throw Failure("cannot put " + path + " in place (" + std::strerror(error) + ")");
  }
  if (lasting == Lasting::Durable) SyncFolder(folder);
}

void SyncFilesIn(const std::string& folder) {
  OwnedFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || syncfs(fd.Get()) != 0 || fsync(fd.Get()) != 0) throw CannotWrite(folder, errno);
  if (fd.Close() != 0) throw CannotWrite(folder, errno);
}

void SyncFolder(const std::string& folder) {
  OwnedFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || fsync(fd.Get()) != 0) throw CannotWrite(folder, errno);
  if (fd.Close() != 0) throw CannotWrite(folder, errno);
}

}  // namespace sheafcast
