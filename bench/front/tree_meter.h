// Runs one command and measures it as a whole: wall time until it exits, and
// the peak memory of its whole process tree (every descendant, also those
// that left their parent, such as Wine's daemons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheafbench {

struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // NAME=value, added to ours
  std::string log;               // standard output and error go here
};

struct Measured {
  bool ok = false;       // exited with 0
  bool stopped = false;  // ended by us at the time limit
  int exitCode = -1;     // or 128 + the signal
  double seconds = 0;
  std::uint64_t peakBytes = 0;  // the tree's proportional set size, sampled; at least one process's high-water mark
};

// Makes this process the reaper of its orphaned descendants, so that they
// stay in its tree; call once before the first Run.
void AdoptOrphans();

// Runs the command; after `limitSeconds` its whole tree is killed.
Measured Run(const Command& command, double limitSeconds);

}  // namespace sheafbench
