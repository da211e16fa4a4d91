// What a selection prints, in one line, before it prints: the front's
// --dry-run and the viewer window's status bar both say it, so it is worded
// here once.
//
//   "5 selected: 4 jobs, 37 pages; pages 12-15 twice"
//   "3 selected: 3 jobs, 9 pages; pages 2-3 (ii-iii) twice, page 5 3 times"
//   "2 selected: no jobs"
//
// Pages that more than one job prints are named as ranges, each with how
// often it prints ("twice", "3 times"), the first few of them, then how many
// more. Memory and time follow the number of jobs, never the page count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchange/document_description.h"
#include "exchange/page_labels.h"

namespace sheafexchange {

// Repeated ranges named before the rest are only counted.
constexpr size_t kRepeatsNamed = 3;

// Pages [first, last] (zero-based) that `times` jobs print.
struct RepeatedPages {
  std::int64_t first = 0, last = 0;
  int times = 0;
  bool operator==(const RepeatedPages& o) const { return first == o.first && last == o.last && times == o.times; }
};

// The pages printed more than once, in page order, each range as long as its
// count stays the same.
inline std::vector<RepeatedPages> RepeatsOf(const std::vector<PrintedJob>& jobs) {
  std::vector<std::pair<std::int64_t, int>> edges;  // (page, +1 where a job starts, -1 after it ends)
  edges.reserve(jobs.size() * 2);
  for (const PrintedJob& j : jobs) {
    if (j.first > j.last) continue;
    edges.push_back({j.first, +1});
    edges.push_back({std::int64_t(j.last) + 1, -1});
  }
  std::sort(edges.begin(), edges.end());
  std::vector<RepeatedPages> repeats;
  int times = 0;
  for (size_t i = 0; i < edges.size();) {
    const std::int64_t at = edges[i].first;
    while (i < edges.size() && edges[i].first == at) times += edges[i++].second;
    if (i == edges.size()) break;
    const std::int64_t until = edges[i].first - 1;
    if (times < 2) continue;
    if (!repeats.empty() && repeats.back().times == times && repeats.back().last + 1 == at) repeats.back().last = until;
    else repeats.push_back({at, until, times});
  }
  return repeats;
}

inline std::string TimesWord(int times) { return times == 2 ? "twice" : std::to_string(times) + " times"; }

inline std::string CountOf(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The line for `selected` bookmarks whose command prints `jobs`; labels: the
// document's page labels (may be empty).
inline std::string SelectionSummary(size_t selected, const std::vector<PrintedJob>& jobs,
                                    const std::vector<std::string>& labels) {
  std::string line = std::to_string(selected) + " selected: ";
  if (jobs.empty()) return line + "no jobs";
  std::int64_t pages = 0;
  for (const PrintedJob& j : jobs) pages += std::max<std::int64_t>(0, std::int64_t(j.last) - j.first + 1);
  line += CountOf(std::int64_t(jobs.size()), "job", "jobs") + ", " + CountOf(pages, "page", "pages");
  const std::vector<RepeatedPages> repeats = RepeatsOf(jobs);
  for (size_t k = 0; k < repeats.size() && k < kRepeatsNamed; ++k)
    line += (k == 0 ? "; " : ", ") + PagesWithLabels(labels, repeats[k].first, repeats[k].last) + " " +
            TimesWord(repeats[k].times);
  if (repeats.size() > kRepeatsNamed)
    line += " and " + CountOf(std::int64_t(repeats.size() - kRepeatsNamed), "more range", "more ranges") +
            " more than once";
  return line;
}

// What one bookmark prints selected alone: "pages 11-26", "page 7 (iv)", or
// "prints nothing".
inline std::string AloneSummary(const AloneRange& alone, const std::vector<std::string>& labels) {
  if (alone.first < 0 || alone.last < alone.first) return "prints nothing";
  return PagesWithLabels(labels, alone.first, alone.last);
}

}  // namespace sheafexchange
