// A private folder (mode 0700, from mkdtemp under $TMPDIR or /tmp) for the
// run's own files: the document description, the job report, the jobs sent
// to a printer. Removed with everything in it when the owner goes.
#pragma once

#include <string>

namespace sheafcast {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace sheafcast
