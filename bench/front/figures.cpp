/*
 * Measures commands and formats the results as Markdown. Measure runs a command up to three times
 * and condenses the runs into one Figure, which is a measurement, a failure with its log line, or
 * a reason why nothing was measured. PrintTable turns each Row into cells and adds a ratio of the
 * front to each peer. Cell and Ratio must both allow for figures that hold no usable time.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sheafbench {

namespace {

// Unset, unreadable, zero and negative values all give the fallback, so 0 does not switch a limit
// off.
double FromEnvironment(const char* name, double fallback) {
  const char* v = std::getenv(name);
  const double d = v ? std::atof(v) : 0;
  return d > 0 ? d : fallback;
}

std::uint64_t FolderBytes(const std::string& folder) {
  std::uint64_t bytes = 0;
  std::error_code ec;
  for (const auto& f : fs::recursive_directory_iterator(folder, ec))
    if (f.is_regular_file(ec)) bytes += f.file_size(ec);
  return bytes;
}

std::string LastLine(const std::string& log) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  // 67 bytes plus three dots keep the text at 70.
  if (last.size() > 70) last = last.substr(0, 67) + "...";
  // A bar would end the Markdown cell this text is printed in.
  for (char& c : last)
    if (c == '|') c = '/';
  return last;
}

// 9.5 gives 9.50 s and 12.34 gives 12.3 s.
std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, s < 10 ? "%.2f s" : "%.1f s", s);
  return text;
}

// The order of the tests matters: a missing figure has no run to show, and a stopped run is shown
// as a lower bound on the time before it could count as a failure.
std::string Cell(const Figure& f) {
  if (!f.missing.empty()) return "– (" + f.missing + ")";
  if (f.run.stopped) return "> " + Seconds(f.run.seconds) + " (stopped), " + Bytes(f.run.peakBytes);
  if (!f.run.ok) return "failed (exit " + std::to_string(f.run.exitCode) + "): " + f.failure;
  std::string text = Seconds(f.run.seconds) + ", " + Bytes(f.run.peakBytes);
  if (f.outputBytes) text += ", " + Bytes(*f.outputBytes) + " out";
  if (f.runs == 1) text += " (1 run)";
  return text;
}

// The test for a time above zero also protects the division in Ratio.
bool Usable(const Figure& f) { return f.missing.empty() && f.run.ok && f.run.seconds > 0; }

// front ÷ each peer: time, and the output's bytes where there is output.
std::string Ratio(const Row& r) {
  // A stopped front still gets a ratio, marked as a lower bound: stopped at 60 s against a peer's
  // 20 s, it reads >3.00x.
  if (!Usable(r.front) && !r.front.run.stopped) return "–";
  std::string text;
  for (const auto& [name, peer] : {std::pair<const char*, const Figure*>{"qpdf", &r.qpdf}, {"mutool", &r.mutool}}) {
    if (!Usable(*peer)) continue;
    char part[96];
    int n = std::snprintf(part, sizeof part, "%s%.2fx %s", r.front.run.stopped ? ">" : "",
                          r.front.run.seconds / peer->run.seconds, name);
    // The size ratio is appended at n, just after the time ratio. It needs output on both sides,
    // and the peer's must not be zero because it is the divisor.
    if (r.front.outputBytes && peer->outputBytes && *peer->outputBytes > 0)
      std::snprintf(part + n, sizeof part - size_t(n), " (out %.2fx)",
                    double(*r.front.outputBytes) / double(*peer->outputBytes));
    text += (text.empty() ? "" : "; ") + std::string(part);
  }
  return text.empty() ? "–" : text;
}

}  // namespace

double RunLimit() { return FromEnvironment("SHEAFCAST_BENCH_LIMIT", 60); }
double RepeatAbove() { return FromEnvironment("SHEAFCAST_BENCH_REPEAT_ABOVE", 15); }

// Units are decimal: 1,500,000 bytes print as 1.5 MB, and anything below a million is in KB.
std::string Bytes(std::uint64_t bytes) {
  char text[32];
  const double b = double(bytes);
  if (b >= 1e9) std::snprintf(text, sizeof text, "%.2f GB", b / 1e9);
  else if (b >= 1e6) std::snprintf(text, sizeof text, "%.1f MB", b / 1e6);
  else std::snprintf(text, sizeof text, "%.0f KB", b / 1e3);
  return text;
}

Figure Missing(const std::string& why) {
  Figure f;
  f.missing = why;
  return f;
}

Figure Measure(const Command& command, const std::function<void()>& prepare, const std::string& output) {
  Figure f;
  std::vector<Measured> runs;
  std::uint64_t peak = 0;
  for (int i = 0; i < 3; ++i) {
    prepare();
    const Measured m = Run(command, RunLimit());
    runs.push_back(m);
    peak = std::max(peak, m.peakBytes);
    // Because a failure ends the loop, only the last run can have failed, and looking at
    // runs.back() is enough.
    if (!m.ok || m.seconds > RepeatAbove()) break;
  }
  f.runs = int(runs.size());
  if (!runs.back().ok) {
    f.run = runs.back();
    f.failure = LastLine(command.log);
  } else {
    std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
    // Times of 2.1, 1.9 and 2.4 s give 2.1. If the second run ended the loop, as with 14 and then
    // 16 s at a threshold of 15, index 1 picks the slower of the two.
    f.run = runs[runs.size() / 2];
  }
  // Set after the choice of run, since assigning f.run overwrites the peak with that run's own.
  f.run.peakBytes = peak;
  if (!output.empty() && f.run.ok) f.outputBytes = FolderBytes(output);
  return f;
}

void PrintSkip(const std::string& heading, const std::string& why) {
  std::printf("\n### %s\nskipped: %s\n", heading.c_str(), why.c_str());
  std::fflush(stdout);
}

void PrintTable(const std::string& heading, const std::vector<Row>& rows) {
  std::printf("\n### %s\n\n", heading.c_str());
  std::printf("| work | front | libqpdf one process | mutool one process | ratio |\n|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| %s | %s | %s | %s | %s |\n", r.work.c_str(), Cell(r.front).c_str(), Cell(r.qpdf).c_str(),
                Cell(r.mutool).c_str(), Ratio(r).c_str());
  // Flushed so that a finished table shows at once even when stdout is a file or a pipe.
  std::fflush(stdout);
}

}  // namespace sheafbench
