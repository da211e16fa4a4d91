#include "front/host/host_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "front/run/failure.h"

#ifndef SHEAFCAST_SOURCE_DIR
#error "SHEAFCAST_SOURCE_DIR must name the repository (set in front/program.cmake)"
#endif

namespace sheafcast {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) throw Failure("cannot find where this program is (" + ec.message() + ")");
  return self.parent_path();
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
  const fs::path bin = ProgramFolder();
  const fs::path host = bin / "sheafhost.exe";
  const std::string rootOverride = Env("SHEAFCAST_ROOT");
  const fs::path launcher = fs::path(rootOverride.empty() ? SHEAFCAST_SOURCE_DIR : rootOverride) / "scripts" /
                            "with_wine.sh";
  if (access(host.c_str(), R_OK) != 0)
    throw Failure(host.string() + " is missing: build the project first (bash scripts/run.sh builds it)");
  if (access(launcher.c_str(), R_OK) != 0)
    throw Failure(launcher.string() + " is missing (SHEAFCAST_ROOT names the repository)");
  ChildProgram command{{"bash", launcher.string()},
                       {{"TMPDIR", tempFolder}, {"SHEAFCAST_BUILD", bin.parent_path().string()}}};
  if (unseen) command.argv.push_back("--no-display");
  command.argv.push_back("wine");
  command.argv.push_back(host.string());
  command.argv.insert(command.argv.end(), hostArgs.begin(), hostArgs.end());
  return command;
}

}  // namespace sheafcast
