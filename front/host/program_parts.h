// Where the front finds the parts it runs: the host program, the module, the
// trace viewer and the Wine launcher (with_wine.sh). Found from this
// program's own place, never from where it was built: beside it in a build
// tree (build/bin), or in the installed parts folder (bin/../lib/sheafcast).
#pragma once

#include <string>

namespace sheafcast {

struct ProgramParts {
  std::string folder;  // holds sheafhost.exe, Sheafcast.api, traceviewer.exe, with_wine.sh
  bool buildTree;      // the parts lie beside the program: a build, with its own Wine prefix
  std::string Host() const { return folder + "/sheafhost.exe"; }
  std::string Module() const { return folder + "/Sheafcast.api"; }
  std::string Launcher() const { return folder + "/with_wine.sh"; }
};

// Throws Failure when neither place holds the host program.
ProgramParts FindProgramParts();

}  // namespace sheafcast
