/*
 * Guards the output folder for one run and puts its files in place as a group. The constructor
 * makes the missing folder levels, takes the lock and clears old staging folders; the caller then
 * writes to the paths Staged returns and calls Commit, or DiscardStaged to drop them. Release
 * undoes what is left, both from the destructor and when the constructor fails. The lock
 * descriptor, the staging path, the levels made and the committed flag are the state these steps
 * share.
 */
#include "front/deliver/output_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "front/run/failure.h"
#include "front/run/path_names.h"

namespace sheafcast {
namespace {

constexpr char kStagingPrefix[] = ".sheafcast-staging-";

std::string Reason(int error) { return std::strerror(error); }

// lstat, not stat, so that a symbolic link whose target is gone still counts as a name in use.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// rename without replacing; link + unlink where the file system lacks the flag.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two say that the flag is not supported here. Another error, such as EEXIST for a taken
  // name, is the real answer and stays in errno for the message in Commit. link also fails on a
  // taken name, so the fallback does not replace either.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

OutputFolder::OutputFolder(const std::string& path) : path_(WithoutTrailingSlashes(path)) {
  try {
    MakeLevels();
    Lock();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the levels already
    // made are removed here.
    Release();
    throw;
  }
}

OutputFolder::~OutputFolder() { Release(); }

void OutputFolder::MakeLevels() {
  // The missing levels, innermost first, up to the first that exists.
  std::vector<std::string> missing;
  std::filesystem::path level = std::filesystem::absolute(path_).lexically_normal();
  for (;;) {
    struct stat st;
    if (stat(level.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) throw Failure(path_ + ": cannot write there (" + level.string() + " is not a folder)");
      break;
    }
    if (errno != ENOENT) throw Failure(path_ + ": cannot write there (" + Reason(errno) + ")");
    missing.push_back(level.string());
    // The root has no parent to go on to, so the walk ends there.
    if (!level.has_relative_path()) break;
    level = level.parent_path();
  }
  // Outermost first, as a folder needs its parent: with only /a there, /a/b/c makes /a/b and then
  // /a/b/c. Each level is noted as soon as it exists, so a failure halfway removes just those.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0777) != 0) throw Failure(path_ + ": cannot write there (" + Reason(errno) + ")");
    made_.push_back(*it);
  }
}

void OutputFolder::Lock() {
  const std::string file = path_ + "/" + kLockFileName;
  // The lock file goes when its holder ends; a run that opened it just before
  // then holds a lock on a removed file, so it checks it locked the one there.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_CLOEXEC keeps the lock out of programs this process starts, which could otherwise hold it
    // after the run has ended. O_NOFOLLOW refuses a symbolic link in the lock file's place.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw Failure(path_ + ": cannot write there (" + Reason(errno) + ")");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      close(fd);
      if (e == EWOULDBLOCK) throw Failure(path_ + ": another sheafcast run is writing there");
      throw Failure(path_ + ": cannot lock it (" + Reason(e) + ")");
    }
    struct stat held, there;
    // The same inode on the same device means that the locked file is still the one under this
    // name. Otherwise the descriptor is closed and the next attempt opens the new file.
    if (fstat(fd, &held) == 0 && stat(file.c_str(), &there) == 0 && held.st_ino == there.st_ino &&
        held.st_dev == there.st_dev) {
      lock_ = fd;
      // Only now, with the lock held, can no running holder own the staging folders found.
      RemoveStaleStaging();
      return;
    }
    close(fd);
  }
  throw Failure(path_ + ": cannot lock it (its lock file keeps changing)");
}

// With the lock held, a staging folder there is one a killed run left.
void OutputFolder::RemoveStaleStaging() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kStagingPrefix, 0) == 0 && entry.is_directory(ec) && !entry.is_symlink(ec)) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

void OutputFolder::DiscardStaged() {
  if (staging_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(staging_, ignored);
  staging_.clear();
}

// The order matters: the staging folder and the lock file lie inside the folder and must be gone
// before rmdir can succeed. Safe to call twice, as each step clears its own state.
void OutputFolder::Release() {
  if (!staging_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(staging_, ignored);
    staging_.clear();
  }
  if (lock_ >= 0) {
    // Removed before the close, since after it another run could lock this file and lose it from
    // under its name.
    unlink((path_ + "/" + kLockFileName).c_str());  // still held: nobody else has it
    close(lock_);
    lock_ = -1;
  }
  if (!committed_)
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) rmdir(it->c_str());
  // rmdir fails on a folder that is not empty, so a level that holds other files stays.
  made_.clear();
}

void CheckJobFilesFree(const std::string& outFolder, const std::vector<std::string>& names, bool force) {
  if (force) return;
  const std::string folder = WithoutTrailingSlashes(outFolder);
  for (const std::string& name : names) {
    std::string path = folder;
    path.append("/").append(name);
    if (Exists(path)) throw Failure(path + " is there already (--force replaces it)");
  }
}

void OutputFolder::CheckFree(const std::vector<std::string>& names, bool force) const {
  CheckJobFilesFree(path_, names, force);
}

std::string OutputFolder::Staged(const std::string& name) {
  if (staging_.empty()) {
    // Inside the target folder, so that Commit can move the files with a rename. mkdtemp writes
    // the final name into the string itself.
    std::string pattern = path_ + "/" + kStagingPrefix + "XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) throw Failure(path_ + ": cannot write there (" + Reason(errno) + ")");
    staging_ = pattern;
  }
  return staging_ + "/" + name;
}

void OutputFolder::Commit(const std::vector<std::string>& names, bool force) {
  struct Moved {
    std::string target, backup;
  };
  std::vector<Moved> moved;
  // Runs newest first. The file that failed is not in `moved`, as a failed rename leaves its
  // target as it was.
  auto undo = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      if (it->backup.empty()) unlink(it->target.c_str());
      else rename(it->backup.c_str(), it->target.c_str());
    }
  };
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string from = Staged(names[i]), target = path_ + "/" + names[i];
    Moved m{target, ""};
    bool ok;
    if (force && Exists(target)) {
      // Kept in the staging folder until every file is in place, to put back on a failure.
      m.backup = staging_ + "/.previous-" + std::to_string(i);
      if (link(target.c_str(), m.backup.c_str()) != 0) m.backup.clear();
      ok = rename(from.c_str(), target.c_str()) == 0;
    } else {
      ok = RenameNoReplace(from, target);
    }
    if (!ok) {
      // Saved first, because the calls in undo may change errno.
      const int e = errno;
      undo();
      throw Failure("cannot put " + target + " in place (" + Reason(e) + ")");
    }
    moved.push_back(m);
  }
  // Stays true once a commit has placed a file, so that Release keeps the folders made for it even
  // if a later commit fails.
  committed_ = committed_ || !names.empty();
  // A session commits again: its next files stage afresh, with no backups left over.
  std::error_code ignored;
  std::filesystem::remove_all(staging_, ignored);
  staging_.clear();
}

}  // namespace sheafcast
