/*
 * Cuts the running program's own path after its last slash or backslash and appends the file name.
 */
#include "sheafhost/lib/program_paths.h"

#include <windows.h>

namespace sheafhost {

std::string BesideThisProgram(const std::string& file) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir(path, n);
  // Without a separator, npos + 1 wraps to 0 and the whole string is erased.
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + file;
}

}  // namespace sheafhost
