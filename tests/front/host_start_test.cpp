// How the front starts the host and stops waiting for it. A daemon the host
// leaves behind holding its pipes (as a warm wineserver's services do)
// neither holds the run nor is ended by it. Runs that show no window share
// one warm wineserver for the project's prefix, which outlives each of them,
// and leave nothing in the run's TMPDIR (the fixture checks that after every
// run): Wine's socket lives elsewhere.
#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli_front_test.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

class HostStartTest : public FrontTest {};

TEST_F(HostStartTest, ADaemonHoldingTheHostsPipesNeitherHoldsTheRunNorIsEnded) {
  const std::string pidFile = scratch / "daemon.pid", release = scratch / "release";
  RunSetup setup;
  setup.env = {{"SHEAFCAST_HOST", HOST_START_STAND_IN},
               {"STAND_IN_DAEMON_PID", pidFile},
               {"STAND_IN_RELEASE", release},
               {"STAND_IN_REPORT", R"({"jobs": [{"first": 0, "last": 11, "psLevel": 2, "binaryOK": 1,)"
                                   R"( "shrinkToFit": 0}], "alerts": [], "dialog": "", "answer": "OK"})"}};
  const RunResult r = Run({kSample, "-s", "1", "--yes", "--out", out}, setup);
  ExpectJobs(r, {{1, 12}});
  EXPECT_THAT(r.err, ::testing::HasSubstr("Loaded the stand-in."));
  ASSERT_TRUE(Exists(pidFile));
  const pid_t daemon = std::stoi(ReadWhole(pidFile));
  // The run is over while the daemon still holds the pipes: it was not waited for, nor ended.
  EXPECT_FALSE(Gone(daemon)) << "the run ended a process outside the host's own group";
  WriteWhole(release, "");
}

// The wineservers running for a prefix: by the WINEPREFIX in their environment,
// in this file system's root (another checkout in a chroot has the same paths).
std::set<pid_t> ServersOf(const std::string& prefix) {
  std::set<pid_t> servers;
  const std::string wanted = "WINEPREFIX=" + prefix;
  std::error_code unreadable;
  const fs::path ourRoot = fs::read_symlink("/proc/self/root", unreadable);
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(e.path() / "comm");
    std::string command;
    if (!std::getline(comm, command) || command.rfind("wineserver", 0) != 0) continue;
    std::error_code gone;
    if (fs::read_symlink(e.path() / "root", gone) != ourRoot) continue;
    std::ifstream environ(e.path() / "environ", std::ios::binary);
    for (std::string var; std::getline(environ, var, '\0');)
      if (var == wanted) servers.insert(pid_t(std::stol(name)));
  }
  return servers;
}

TEST_F(HostStartTest, RunsThatShowNoWindowShareOneWarmServer) {
  const std::string prefix = (fs::canonical(SHEAFCAST_BIN_DIR).parent_path() / "wineprefix-nodisplay").string();
  const RunResult first = Run({kSample, "-s", "1", "--yes", "--dry-run"});
  ASSERT_EQ(first.code, 0) << first.err;
  const std::set<pid_t> warm = ServersOf(prefix);
  ASSERT_EQ(warm.size(), 1u) << "no server left warm for " << prefix;
  const RunResult second = Run({kSample, "--list"});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_THAT(second.out, ::testing::HasSubstr("sample.pdf: 20 pages, 11 bookmarks\n"));
  EXPECT_EQ(ServersOf(prefix), warm) << "the second run did not use the warm server, or ended it";
}

}  // namespace
}  // namespace clitest
