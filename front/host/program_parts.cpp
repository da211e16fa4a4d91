/*
 * Resolves the running executable through /proc/self/exe, then takes the first of two folders that
 * has a readable host program, and throws Failure when neither has.
 */
#include "front/host/program_parts.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "front/run/failure.h"
#include "front/run/path_names.h"

#ifndef SHEAFCAST_PARTS_FROM_BIN
#error "SHEAFCAST_PARTS_FROM_BIN must name the parts folder relative to the program's (front/program.cmake)"
#endif

namespace sheafcast {

namespace fs = std::filesystem;

ProgramParts FindProgramParts() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Failure("cannot find where this program is (" + ec.message() + ")");
  const fs::path bin = self.parent_path();
  // Joined as text, without touching the disk: /usr/bin with "../lib/sheafcast" becomes
  // /usr/lib/sheafcast.
  const fs::path installed = (bin / SHEAFCAST_PARTS_FROM_BIN).lexically_normal();
  // The program's own folder is tried first, so a build tree wins over installed parts; only the
  // host is looked for, not the module or launcher.
  for (const auto& [folder, buildTree] : {std::pair{bin, true}, std::pair{installed, false}}) {
    if (access((folder / "sheafhost.exe").c_str(), R_OK) == 0) {
      return {WithoutTrailingSlashes(folder.string()), buildTree};
    }
  }
  throw Failure((installed / "sheafhost.exe").string() +
                " is missing: reinstall the package, or build the project (bash scripts/run.sh builds it)");
}

}  // namespace sheafcast
