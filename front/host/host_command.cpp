/*
 * Builds the argument list and environment changes for one host run, without starting anything. A
 * program named by SHEAFCAST_HOST replaces launcher and Wine and gets the host's arguments
 * directly; otherwise bash runs the launcher, which is given wine, the host program and the same
 * arguments, in that order.
 */
#include "front/host/host_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "front/host/program_parts.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

}  // namespace

bool HostIsStandIn() { return !Env("SHEAFCAST_HOST").empty(); }

ChildProgram HostCommand(const sheafexchange::HostInvocation& invocation, const std::string& tempFolder) {
  using sheafexchange::HostMode;
  const std::vector<std::string> hostArgs = invocation.Arguments();
  const bool unseen = invocation.mode == HostMode::Alone ||
                      (invocation.mode == HostMode::Command && invocation.answer != sheafexchange::HostAnswer::Person);
  const std::string stand_in = Env("SHEAFCAST_HOST");
  if (!stand_in.empty()) {
    ChildProgram command{{stand_in}, {{"TMPDIR", tempFolder}}};
    command.argv.insert(command.argv.end(), hostArgs.begin(), hostArgs.end());
    return command;
  }
  const ProgramParts parts = FindProgramParts();
  // Readable is enough, as bash is given the script to read.
  if (access(parts.Launcher().c_str(), R_OK) != 0) throw Failure(parts.Launcher() + " is missing");
  // A build keeps its Wine prefix in the build folder; an installed program
  // uses each user's own (with_wine.sh says where), whatever the caller set.
  const std::string build = parts.buildTree ? fs::path(parts.folder).parent_path().string() : "";
  ChildProgram command{{"bash", parts.Launcher()}, {{"TMPDIR", tempFolder}, {"SHEAFCAST_BUILD", build}}};
  // This is the launcher's own option, so it goes in before wine; what follows the host program is
  // the host's.
  if (unseen) command.argv.push_back("--no-display");
  command.argv.push_back("wine");
  command.argv.push_back(parts.Host());
  command.argv.insert(command.argv.end(), hostArgs.begin(), hostArgs.end());
  return command;
}

}  // namespace sheafcast
