// The front's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sheafcast {

struct Options {
  std::string pdf;
  std::vector<std::string> select;  // in the order of the selection
  bool list = false;
  bool yes = false, no = false;
  std::string out = "sheafcast-jobs";
  std::string printer;  // empty: write files to `out`
  bool trace = false;
  bool force = false;
  std::optional<int> timeoutSeconds;  // unset: the default for the kind of run

  bool Answered() const { return yes || no; }
};

// Nobody is at the dialog of a scripted run: a host that has not finished by
// then is ended.
constexpr int kDefaultTimeoutSeconds = 120;

// Parses argv. Returns nothing when --help was printed (exit 0); throws
// Failure (exit 2) for a command line it cannot take.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace sheafcast
