// The front's command line, parsed by the rows of option_table.h.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "front/choose/selection.h"
#include "front/options/option_table.h"

namespace sheafcast {

// How the jobs' files are named: after their pages (<name>-job001-pages1-12.pdf)
// or after the bookmark that produced each (001-<title>.pdf).
enum class JobNaming { Pages, Title };

struct Options {
  std::string pdf;  // "-": standard input
  // --select, --level, --match and --all, in the order they were given.
  std::vector<sheafchoose::SelectionStep> selection;
  bool ignoreCase = false;
  bool list = false;
  bool json = false;
  bool dryRun = false;
  bool yes = false, no = false;
  std::string out;  // the table's default unless given
  JobNaming naming = JobNaming::Pages;
  bool namingGiven = false;  // --name given: a printer's jobs are named after their bookmarks unless --name pages
  std::string printer;       // empty: write files to `out`
  int copies = 1;            // of each job, with a printer
  // Job options for CUPS, as lp -o reads them (cupsParseOptions: NAME=VALUE,
  // several in one -o, a bare word NAME as NAME=true and noNAME as
  // NAME=false); a name given again keeps its last value, as lp does.
  std::vector<std::pair<std::string, std::string>> printerOptions;
  bool listPrinters = false;
  bool trace = false;
  bool force = false;
  bool noBookmarks = false;  // the jobs' files without an outline
  bool decrypt = false;      // the jobs' files unencrypted
  std::string passwordFile;  // empty: ask on the terminal when one is needed
  bool quiet = false;
  bool version = false;
  std::optional<int> timeoutSeconds;  // unset: the default for the kind of run

  bool Answered() const { return yes || no; }
};

// Parses argv. Returns nothing when --help was printed (exit 0); throws
// Failure (exit 2) for a command line it cannot take.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace sheafcast
