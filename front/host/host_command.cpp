#include "front/host/host_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "front/failure.h"
#include "front/host/program_parts.h"

namespace sheafcast {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

}  // namespace

bool HostIsStandIn() { return !Env("SHEAFCAST_HOST").empty(); }

std::vector<std::string> HostCommand(const sheafexchange::HostInvocation& invocation) {
  using sheafexchange::HostMode;
  const std::vector<std::string> hostArgs = invocation.Arguments();
  const bool unseen = invocation.mode == HostMode::Alone ||
                        (invocation.mode == HostMode::Command && invocation.answer != sheafexchange::HostAnswer::Person);
  const std::string stand_in = Env("SHEAFCAST_HOST");
  if (!stand_in.empty()) {
    std::vector<std::string> command = {stand_in};
    command.insert(command.end(), hostArgs.begin(), hostArgs.end());
    return command;
  }
  const ProgramParts parts = FindProgramParts();
  if (access(parts.Launcher().c_str(), R_OK) != 0) throw Failure(parts.Launcher() + " is missing");
  // A build keeps its Wine prefix in the build folder; an installed program
  // uses each user's own (with_wine.sh says where), whatever the caller set.
  if (parts.buildTree) setenv("SHEAFCAST_BUILD", fs::path(parts.folder).parent_path().c_str(), 1);
  else unsetenv("SHEAFCAST_BUILD");
  std::vector<std::string> command = {"bash", parts.Launcher()};
  if (unseen) command.push_back("--no-display");
  command.push_back("wine");
  command.push_back(parts.Host());
  command.insert(command.end(), hostArgs.begin(), hostArgs.end());
  return command;
}

}  // namespace sheafcast
