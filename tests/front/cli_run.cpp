/*
 * Starts the program as a child process, collects its two output streams while it runs, then reaps
 * it and folds exit or signal into one code. RunSheafcast first builds the environment and
 * argument strings, because the child is started from raw pointers into them, and it waits for the
 * child only after both pipes have reached end of file. The other functions look at what a run
 * leaves: folders, files, PDF pages, a process. They share no state with it, only paths and
 * process ids.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace clitest {
namespace {

constexpr auto kRunBound = std::chrono::minutes(10);

}  // namespace

std::vector<std::string> RunResult::ErrLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  // Lines of only blanks, tabs or carriage returns are dropped, so "a\n \r\nb\n" gives two lines,
  // and tests can count messages.
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
  return lines;
}

std::vector<std::string> RunResult::FrontLines() const {
  std::vector<std::string> front;
  for (const std::string& line : ErrLines())
    if (line.rfind("sheafcast: ", 0) == 0) front.push_back(line);
  return front;
}

RunResult RunSheafcast(const std::vector<std::string>& args, const RunSetup& setup) {
  // A map, so that a value from setup replaces the inherited one instead of adding a second entry
  // of the same name. The split is at the first '=': "A=b=c" is A with the value "b=c".
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : setup.env) {
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  // These pointers lead into envText and words, so both must be complete before their addresses
  // are taken and must outlive posix_spawn. Adding a string later could move the others.
  std::vector<char*> envp, argv;
  for (std::string& s : envText) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  // A file size limit is set by a shell that then becomes the program, as a user's ulimit -f would.
  const std::string sheafcast = setup.program.empty() ? SHEAFCAST_PROGRAM : setup.program;
  std::vector<std::string> words = {sheafcast};
  // After -c, bash takes the next word as $0 and the rest as "$@", so the arguments need no
  // quoting. The exec keeps the process id, so a signal sent by whileRunning reaches the program
  // and not a shell.
  if (setup.fileSizeLimitKib > 0)
    words = {"/bin/bash", "-c", "ulimit -f " + std::to_string(setup.fileSizeLimitKib) + " && exec \"$0\" \"$@\"",
             sheafcast};
  words.insert(words.end(), args.begin(), args.end());
  std::string program = words[0];
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes on 1 and 2
  // stay open.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, setup.inFile.empty() ? "/dev/null" : setup.inFile.c_str(), O_RDONLY, 0);
  if (setup.outFile.empty()) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  else posix_spawn_file_actions_addopen(&actions, 1, setup.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The actions run in the order added, so relative inFile and outFile are opened from the test's
  // own folder, before the change to cwd.
  if (!setup.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.cwd.c_str());
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must go, or the reads below would never see end of file.
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + program);
  }
  std::thread helper;
  // The callback has its own thread so that this one can go on emptying the pipes; a child blocked
  // on a full pipe would never reach what the callback waits for.
  if (setup.whileRunning) helper = std::thread(setup.whileRunning, pid);

  RunResult result;
  const auto until = std::chrono::steady_clock::now() + kRunBound;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    if (!killed && std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // The 200 ms limit lets the loop look at the deadline even when the child is silent.
    poll(fds, 2, 200);
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come with data still in the pipe, so it leads to a read too. Only a read
      // that returns nothing closes the pipe, and poll skips the -1 then stored.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[8192];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  rusage usage{};
  // wait4 also gives the resource use of this one child, whose peak memory Linux reports in KiB.
  wait4(pid, &status, 0, &usage);
  if (helper.joinable()) helper.join();
  EXPECT_FALSE(killed) << "sheafcast did not end within the bound";
  if (!setup.outFile.empty()) result.out = ReadWhole(setup.outFile);
  result.maxRssKib = usage.ru_maxrss;
  // A child ended by SIGTERM (15) gives 143, as a shell would report it.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

Scratch::Scratch() {
  // mkdtemp writes the unique name over the X's, so path_ is taken from the string afterwards.
  std::string pattern = std::filesystem::temp_directory_path().string() + "/sheafcast-cli-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty range rather than an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // The link itself is looked at, so a dangling symbolic link counts as existing.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing here brings out a full disk as an exception; the destructor would drop that error.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::vector<int> PageNumbers(const std::string& pdf) {
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<int> numbers;
  const std::regex shows(R"(\(Page (\d+)\))");
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
    Pl_Buffer buffer("page");
    page.pipeContents(&buffer);
    std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    const std::string text(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    std::smatch m;
    // A page without such text gives -1, so the result keeps one entry per page. A file qpdf
    // cannot read throws instead.
    numbers.push_back(std::regex_search(text, m, shows) ? std::stoi(m[1]) : -1);
  }
  return numbers;
}

std::vector<int> Span(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The line reads like "812 (name) Z 1 ...", and the name may itself hold spaces or parentheses.
  // The state is therefore looked for two characters after the last ')'.
  const size_t close = text.rfind(')');
  return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

bool WaitForFile(const std::string& path, int seconds) {
  return WaitFor([&] { return Exists(path); }, std::chrono::seconds(seconds));
}

}  // namespace clitest
