// What one piece of work cost a program (median of its runs), and the
// benchmark's tables of them: work | front | libqpdf | mutool | ratio.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tree_meter.h"

namespace sheafbench {

struct Figure {
  std::string missing;  // why there is no figure ("mutool is not installed"); empty when measured
  Measured run;         // the median run's time; the highest peak of all runs
  int runs = 0;
  std::optional<std::uint64_t> outputBytes;
  std::string failure;  // the log's last line when the run failed
};

// Runs `command` up to three times (`prepare` before each, not timed) and
// keeps the median time. A run over `repeatAbove` seconds, or one that
// fails, is not repeated. `output`, when given, is the folder whose bytes
// are counted after the last run.
Figure Measure(const Command& command, const std::function<void()>& prepare, const std::string& output = "");
Figure Missing(const std::string& why);

struct Row {
  std::string work;
  Figure front, qpdf, mutool;
};

// One case's table, in Markdown, with a heading line above it.
void PrintTable(const std::string& heading, const std::vector<Row>& rows);
void PrintSkip(const std::string& heading, const std::string& why);

// Limits, from the environment: SHEAFCAST_BENCH_LIMIT (seconds a run may
// take, default 60), SHEAFCAST_BENCH_REPEAT_ABOVE (default 15).
double RunLimit();
double RepeatAbove();

std::string Bytes(std::uint64_t bytes);

}  // namespace sheafbench
