// Running the built sheafcast as a child process and looking at what it
// left: its exit, its output, the files in a folder, the pages of a job.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/person/wait_for.h"

namespace clitest {

struct RunResult {
  int code = -1;  // exit code; 128 + signal when a signal ended it
  std::string out, err;
  long maxRssKib = 0;                         // the child's peak resident memory
  std::vector<std::string> ErrLines() const;  // the non-empty lines of err
  // Those of the front's own ("sheafcast: ..."), without the host's lines it passes on.
  std::vector<std::string> FrontLines() const;
};

struct RunSetup {
  std::map<std::string, std::string> env;  // set in the child ("" value: unset)
  std::string cwd;
  // Called on a thread of its own once the child runs (e.g. to signal it).
  std::function<void(pid_t)> whileRunning;
  // A limit on the size of each file the child writes (ulimit -f), in KiB; 0: none.
  long fileSizeLimitKib = 0;
  // Standard output into this file rather than a pipe (RunResult::out read from it at the end).
  std::string outFile;
  // Standard input from this file rather than /dev/null.
  std::string inFile;
  // The program run in SHEAFCAST_PROGRAM's place (an installed copy).
  std::string program;
};

// Runs SHEAFCAST_PROGRAM (or setup.program) with args. A run that has not ended after ten
// minutes is killed and fails the test.
RunResult RunSheafcast(const std::vector<std::string>& args, const RunSetup& setup = {});

// A fresh folder, removed with its contents at the end of the test.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Names in a folder, sorted, hidden ones too; empty when it is not there.
std::vector<std::string> NamesIn(const std::string& folder);
bool Exists(const std::string& path);
std::string ReadWhole(const std::string& path);
void WriteWhole(const std::string& path, const std::string& bytes);

// The number each page of a PDF shows ("Page N" in its content), in order.
std::vector<int> PageNumbers(const std::string& pdf);
// n..m
std::vector<int> Span(int first, int last);

// A process that is gone (or only a zombie).
bool Gone(pid_t pid);
using sheafperson::WaitFor;
// Waits (bounded) until a file exists.
bool WaitForFile(const std::string& path, int seconds);

}  // namespace clitest
