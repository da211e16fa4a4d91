// The folder the jobs' files go to. One run at a time writes it (a lock file
// in it, held with flock); files are written to a hidden staging folder
// inside and renamed into place only when every one is there. A run that
// does not commit leaves the file system as it found it: the staging folder,
// the lock file and every folder level it made are removed. A staging folder
// found there under the lock is a killed run's, and goes.
#pragma once

#include <string>
#include <vector>

namespace sheafcast {

// Held by the running sheafcast for the whole run.
constexpr char kLockFileName[] = ".sheafcast.lock";

// Throws Failure naming the first of `names` already in `folder`, unless
// force; touches nothing (a dry run asks it of a folder it does not lock).
void CheckJobFilesFree(std::string folder, const std::vector<std::string>& names, bool force);

class OutputFolder {
 public:
  // Makes the missing levels of `path` and takes the lock. Throws Failure:
  // the folder cannot be written, or another run holds it.
  explicit OutputFolder(const std::string& path);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  const std::string& Path() const { return path_; }

  // Throws Failure naming the first of `names` already in the folder, unless force.
  void CheckFree(const std::vector<std::string>& names, bool force) const;
  // Where to write `name` before the commit (the staging folder is made on first use).
  std::string Staged(const std::string& name);
  // Renames every staged file into the folder (replacing only with force);
  // the next files stage afresh, so a session may commit again.
  // On a failure puts back what it had moved and throws Failure.
  void Commit(const std::vector<std::string>& names, bool force);
  // Removes every staged file: a command stopped before its commit.
  void DiscardStaged();

 private:
  void MakeLevels();
  void Lock();
  void RemoveStaleStaging();
  void Release();

  std::string path_;
  std::vector<std::string> made_;  // the levels this run made, outermost first
  std::string staging_;
  int lock_ = -1;
  bool committed_ = false;
};

}  // namespace sheafcast
