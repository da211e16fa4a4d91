/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction.
 */
#include "front/run/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "front/run/failure.h"
#include "front/run/path_names.h"

namespace sheafcast {

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sheafcast-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    throw Failure("cannot make a temporary folder in " + FolderOf(pattern) + " (" + std::strerror(errno) + ")");
  path_ = buffer.data();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sheafcast
