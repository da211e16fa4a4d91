// Every option of sheafcast, stated once: its names, its value, its help
// line, its default, its paragraph of the manual page and what the shell
// completes after it. The parser (options.cpp) binds each row to its field;
// the manual page's option sections and the bash completion's lists are
// generated from the rows (options_doc.cpp, a build step).
#pragma once

#include <cstddef>
#include <string>

namespace sheafcast {

enum class OptionId {
  Select,
  Level,
  Match,
  IgnoreCase,
  All,  // the selection
  List,
  Json,
  Yes,
  No,
  DryRun,
  Out,
  Name,
  Printer,
  Copies,
  PrinterOption,
  ListPrinters,
  Force,
  NoBookmarks,
  Decrypt,
  PasswordFile,
  Trace,
  Timeout,
  Quiet,
  Version,
  Help,
};

// What the shell offers after an option that takes a value.
enum class Completion { Nothing, Folders, Files, Choices, Printers, Levels };

enum class ManualSection { Selection, Options };

struct OptionRow {
  OptionId id;
  const char* names;         // CLI11's spelling: "-s,--select"
  const char* value;         // the value's name in --help, "" for a flag
  const char* help;          // the line --help shows
  std::string defaultValue;  // shown after the help and the manual's paragraph, empty for none
  const char* choices;       // the values it takes, space-separated; "" for any
  Completion completion;
  ManualSection section;
  const char* manual;  // roff, the paragraph under the option's tag
};

// The most copies --copies takes (CUPS's own bound).
constexpr int kMaxCopies = 9999;

// The time limit of a run nobody answers.
constexpr int kDefaultTimeoutSeconds = 120;

// Without --timeout, how long one request to the CUPS server waits for its
// answer; a macro too, so that the manual's text states the same number.
#define SHEAFCAST_CUPS_REQUEST_SECONDS 10
constexpr int kCupsRequestSeconds = SHEAFCAST_CUPS_REQUEST_SECONDS;

extern const OptionRow kOptionRows[];
extern const size_t kOptionRowCount;

const OptionRow& RowOf(OptionId id);

}  // namespace sheafcast
