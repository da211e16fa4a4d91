#include "front/host/host_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "front/failure.h"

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
  const fs::path bin = ProgramFolder();
  const fs::path host = bin / "sheafhost.exe";
  const std::string rootOverride = Env("SHEAFCAST_ROOT");
  const fs::path launcher = fs::path(rootOverride.empty() ? SHEAFCAST_SOURCE_DIR : rootOverride) / "scripts" /
                            "with_wine.sh";
  if (access(host.c_str(), R_OK) != 0)
    throw Failure(host.string() + " is missing: build the project first (bash scripts/run.sh builds it)");
  if (access(launcher.c_str(), R_OK) != 0)
    throw Failure(launcher.string() + " is missing (SHEAFCAST_ROOT names the repository)");
  setenv("SHEAFCAST_BUILD", bin.parent_path().c_str(), 1);
  std::vector<std::string> command = {"bash", launcher.string()};
  if (unseen) command.push_back("--no-display");
  command.push_back("wine");
  command.push_back(host.string());
  command.insert(command.end(), hostArgs.begin(), hostArgs.end());
  return command;
}

}  // namespace sheafcast
