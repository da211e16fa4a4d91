// The benchmark (figures, not a test: nothing is asserted). The front's work
// on real manuals and generated files, each beside the same work done by a
// libqpdf program and by MuPDF, each in one process. Run with scripts/bench.sh.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench_inputs.h"
#include "cases.h"
#include "fixtures.h"
#include "tree_meter.h"
#include "viewer_window.h"

namespace fs = std::filesystem;
using namespace sheafbench;

namespace {

// Finds or generates a PDF for each case, runs the front and its peers over it through the shared
// row helpers, and prints a Markdown table with, where a case has goals, target lines below. main
// fills one Tools with the program paths and a private work folder, then hands it read-only to the
// cases. JobsOnCores repeats a selection over growing core counts and collects both the rows and
// the target lines, which ListAndLevels and TenThousandJobs print. Case keeps an exception inside
// its own case, so later ones still run. Order matters in main: orphans are adopted and the work
// folder made before the first command is measured.
struct Manual {
  const char* name;
  const char* path;
  const char* package;
};

const Manual kManuals[] = {
    {"pgfmanual.pdf", "/usr/share/doc/texlive-doc/generic/pgf/pgfmanual.pdf", "texlive-pictures-doc"},
    {"octave.pdf", "/usr/share/doc/octave/octave.pdf", "octave-doc"},
    {"pgfplots.pdf", "/usr/share/doc/texlive-doc/latex/pgfplots/pgfplots.pdf", "texlive-pictures-doc"},
};

// Throws when the file is missing, since file_size does. The callers run inside a Case, so this
// ends that case alone.
std::string Describe(const std::string& name, const std::string& pdf) {
  return name + " (" + Bytes(fs::file_size(pdf)) + ")";
}

// A case that throws prints its line and the benchmark goes on.
void Case(const std::string& heading, const std::function<void()>& body) {
  // Only exceptions derived from std::exception are caught. A case that throws skips its own
  // removal of its PDF, which then stays until main removes the whole work folder.
  try {
    body();
  } catch (const std::exception& e) {
    PrintSkip(heading, std::string("failed: ") + e.what());
  }
}

// The CPUs of this machine as taskset lists them for the first n cores; "" for all.
unsigned CoresHere() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the CPUs this process may run on, not those installed: started under taskset with two
  // CPUs on an eight-core machine, it gives 2. The library's own count stands in only when the
  // affinity mask cannot be read.
  return sched_getaffinity(0, sizeof set, &set) == 0 ? unsigned(CPU_COUNT(&set)) : std::thread::hardware_concurrency();
}

// Takes the lowest n CPUs out of the affinity mask, because the allowed ones need not start at 0
// or be adjacent: with 2, 3 and 6 allowed, n = 2 gives "2,3". If n exceeds the allowed count, the
// list holds all of them.
std::string FirstCpus(unsigned n) {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE && n > 0; ++cpu)
    if (CPU_ISSET(cpu, &set)) {
      list += (list.empty() ? "" : ",") + std::to_string(cpu);
      --n;
    }
  return list;
}

// 1, 2 and 4 cores (those this machine has) and all of them.
std::vector<unsigned> CoreCounts() {
  std::vector<unsigned> counts;
  // The strict comparison leaves the full count to the last push, so no count appears twice and
  // the list ascends: 4 cores give 1, 2, 4; 6 cores give 1, 2, 4, 6; a single core gives just 1.
  for (unsigned n : {1u, 2u, 4u})
    if (n < CoresHere()) counts.push_back(n);
  counts.push_back(CoresHere());
  return counts;
}

// Front over peer, so below 1 the front is quicker or smaller: 3 s against 2 s gives 1.5. A result
// of 0 means that one side is missing or failed, and JobsOnCores reports it as not measured.
double Ratio(const Figure& front, const Figure& peer, bool memory) {
  if (!front.missing.empty() || !peer.missing.empty() || !front.run.ok || !peer.run.ok) return 0;
  // The lower bounds on the peer keep a reading of zero from dividing by zero.
  return memory ? double(front.run.peakBytes) / double(std::max<std::uint64_t>(peer.run.peakBytes, 1))
                : front.run.seconds / std::max(peer.run.seconds, 1e-9);
}

// The jobs of `selection` at 1, 2, 4 and all cores, the peers measured once;
// the targets beside: time at 2 cores and at all, the tree's peak memory.
std::vector<Row> JobsOnCores(const Tools& tools, const std::string& pdf, const std::vector<std::string>& selection,
                             const std::string& what, double allCoresTarget, std::vector<std::string>& targets) {
  std::vector<Row> rows;
  for (unsigned n : CoreCounts()) {
    const std::string cores = std::to_string(n) + (n == 1 ? " core" : " cores");
    // From the second row on, the first row is passed along so that its peer figures serve again;
    // the core limit concerns the front. The call finishes before push_back can move the rows, so
    // the pointer into the vector holds for as long as it is used.
    rows.push_back(JobsRow(tools, pdf, selection, what + ", " + cores, {}, rows.empty() ? nullptr : &rows.front(),
                           n == CoresHere() ? "" : FirstCpus(n)));
    char line[256];
    const double time = Ratio(rows.back().front, rows.back().qpdf, false);
    const double memory = Ratio(rows.back().front, rows.back().qpdf, true);
    // Adds one line in one of three forms. Meeting the goal exactly counts as met, and a miss is
    // given relative to the goal: 1.8x against 1.5x is (1.8 / 1.5 - 1) * 100, a miss by 20 %.
    const auto target = [&](const std::string& of, double ratio, double goal) {
      if (ratio <= 0) std::snprintf(line, sizeof line, "%s, %s: not measured", what.c_str(), of.c_str());
      else if (ratio <= goal)
        std::snprintf(line, sizeof line, "%s, %s: %.2fx of libqpdf (target <= %.1fx), met", what.c_str(), of.c_str(),
                      ratio, goal);
      else
        std::snprintf(line, sizeof line, "%s, %s: %.2fx of libqpdf (target <= %.1fx), MISSED by %.0f %%", what.c_str(),
                      of.c_str(), ratio, goal, (ratio / goal - 1) * 100);
      targets.push_back(line);
    };
    // With exactly two cores both this and the next condition hold, and the same time is judged
    // against both goals. With one core there is no row for two, hence no such line.
    if (n == 2) target("time at 2 cores", time, 1.0);
    if (n == CoresHere()) target("time at all cores", time, allCoresTarget);
    target("peak memory at " + cores, memory, 1.5);
  }
  return rows;
}

void PrintTargets(const std::vector<std::string>& targets) {
  for (const std::string& t : targets) std::printf("- target: %s\n", t.c_str());
  std::printf("\n");
}

// One listing row comes first, then a block of job rows per level. With 4 cores and two levels
// that makes 1 + 2 * 3 = 7 rows, and five target lines a level: two for time and three for memory.
void ListAndLevels(const Tools& tools, const std::string& heading, const std::string& pdf, int levels) {
  std::vector<Row> rows = {ListRow(tools, pdf)};
  std::vector<std::string> targets;
  for (int level = 1; level <= levels; ++level) {
    const std::vector<Row> more = JobsOnCores(tools, pdf, {"--level", std::to_string(level)},
                                              "jobs, level " + std::to_string(level), 0.7, targets);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  PrintTable(heading, rows);
  PrintTargets(targets);
}

void RealManuals(const Tools& tools) {
  for (const Manual& m : kManuals) {
    if (!fs::exists(m.path)) {
      PrintSkip(m.name, std::string("not installed (Debian package ") + m.package + ", " + m.path + ")");
      continue;
    }
    // Each manual has a Case of its own, so a failure on one does not keep the next from being
    // measured. Describe is called inside the body for the same reason: its exception is caught
    // too.
    Case(m.name, [&] { ListAndLevels(tools, Describe(m.name, m.path), m.path, 2); });
  }
}

void SharedResources(const Tools& tools) {
  const std::string pdf = tools.work + "/shared-resources.pdf";
  WriteSharedResourceParts(pdf);
  ListAndLevels(tools, Describe("shared resources: 200 pages, one image each, one shared /Resources", pdf), pdf, 1);
}

void TenThousandBookmarks(const Tools& tools) {
  const std::string pdf = tools.work + "/manual-10000.pdf";
  sheafpdfgen::WriteManual(pdf, 10000, 10000);
  ListAndLevels(tools, Describe("generated manual: 10,000 pages, 10,000 bookmarks", pdf), pdf, 2);
  fs::remove(pdf);
}

// 10,000 jobs of a 100,000-page manual: the cost of a job beyond its pages.
void TenThousandJobs(const Tools& tools) {
  const std::string pdf = tools.work + "/manual-100000.pdf";
  sheafpdfgen::WriteManual(pdf, 100000, 10000);
  std::vector<std::string> targets;
  // The goal at all cores is looser here than the 0.7 of the level runs, as thousands of small
  // jobs weigh the cost per job more.
  const std::vector<Row> rows = JobsOnCores(tools, pdf, {"--all"}, "jobs, every bookmark", 1.2, targets);
  PrintTable(Describe("generated manual: 100,000 pages, 10,000 bookmarks", pdf), rows);
  PrintTargets(targets);
  fs::remove(pdf);
}

// A file whose size says little of the memory its work takes, beside an
// absolute target for the whole process tree (Wine included).
void MemoryCase(const Tools& tools, const std::string& heading, const std::string& pdf,
                const std::vector<std::string>& selection, const std::string& what, std::uint64_t targetBytes) {
  const Row row = JobsRow(tools, pdf, selection, what);
  PrintTable(Describe(heading, pdf), {row});
  // Only the front's run decides whether there is a figure; a peer that is absent or fails does
  // not matter, as the target is absolute.
  if (!row.front.run.ok) {
    std::printf("- target: whole tree < %s: not measured\n\n", Bytes(targetBytes).c_str());
    return;
  }
  // Unlike the ratios to a peer, this one must stay strictly below 1. A peak of 500 MiB against a
  // target of 400 MiB gives 1.25, a miss by 25 %.
  const double ratio = double(row.front.run.peakBytes) / double(targetBytes);
  if (ratio < 1)
    std::printf("- target: whole tree < %s: %s, met\n\n", Bytes(targetBytes).c_str(),
                Bytes(row.front.run.peakBytes).c_str());
  else
    std::printf("- target: whole tree < %s: %s, MISSED by %.0f %%\n\n", Bytes(targetBytes).c_str(),
                Bytes(row.front.run.peakBytes).c_str(), (ratio - 1) * 100);
}

void NamedDestinations(const Tools& tools) {
  const std::string pdf = tools.work + "/named-links.pdf";
  WriteNamedLinks(pdf);
  MemoryCase(tools, "memory: 10,000 pages, 100,000 named destinations, 100,000 links by name", pdf, {"--level", "1"},
             "jobs, level 1", 400ull << 20);
  fs::remove(pdf);
}

void ManyLabels(const Tools& tools) {
  const std::string pdf = tools.work + "/many-labels.pdf";
  WriteManyLabels(pdf);
  MemoryCase(tools, "memory: 1,000 pages, a page-label tree of 1,000,000 entries", pdf, {"--all"}, "jobs, --all",
             300ull << 20);
  fs::remove(pdf);
}

void FiftyThousandPages(const Tools& tools) {
  const std::string pdf = tools.work + "/manual-50000.pdf";
  sheafpdfgen::WriteManual(pdf, 50000, 100);
  // Level 2: 30 jobs, more than the cores, that hold every page once.
  const Row one = JobsRow(tools, pdf, {"--level", "2"}, "jobs, level 2, 1 worker", {"LD_PRELOAD=" + tools.oneCore});
  const unsigned cores = std::thread::hardware_concurrency();
  const Row many = JobsRow(tools, pdf, {"--level", "2"},
                           "jobs, level 2, default workers (" + std::to_string(cores) + " cores)", {}, &one);
  PrintTable(Describe("generated: 50,000 pages, 100 bookmarks", pdf), {one, many});
  fs::remove(pdf);
}

void SparsePadded(const Tools& tools) {
  const std::string pdf = tools.work + "/sparse.pdf";
  WriteSparseWithBookmarks(pdf);
  PrintTable(Describe("sparse: a 10-page PDF, a hole of zeros before its cross-reference table", pdf),
             {OpenRow(tools, pdf, {"-s", "1", "--yes", "--dry-run"}, "`-s 1 --yes --dry-run`")});
  fs::remove(pdf);
}

// The sample's one job from a cold start, then warm. Scripted runs use the
// prefix <prefix>-nodisplay and leave its wineserver warm a while; the cold
// start runs on a copy of that prepared prefix, which no wineserver serves
// yet. The copy links the prefix's files and copies what Wine rewrites (the
// registry); afterwards only the copy's own server is ended.
void SampleStart(const Tools& tools, const std::string& sample, const std::string& prefix) {
  const std::string scripted = prefix + "-nodisplay";
  // The marker file tells a finished prefix from an absent one; without it there is nothing to
  // copy, and the case is skipped rather than failed.
  if (!fs::exists(scripted + "/.sheafcast-ready")) {
    PrintSkip("start", "no prepared Wine prefix at " + scripted + " (the first scripted run makes it)");
    return;
  }
  const std::string copy = tools.work + "/wineprefix";
  // Hard links make the copy quick and small, but a linked registry file would share its contents
  // with the prepared prefix, so --remove-destination first drops the link and cp then writes a
  // separate file. Hard links cannot cross file systems: with the work folder on another one than
  // the prefix, cp fails and the case ends in the exception below.
  const std::string link = "cp -al '" + scripted + "' '" + copy + "-nodisplay' && for f in '" + scripted +
                           "'/*.reg; do cp --remove-destination \"$f\" '" + copy + "-nodisplay'/; done";
  if (std::system(link.c_str()) != 0) throw std::runtime_error("cannot copy the Wine prefix");
  const std::string out = tools.work + "/start-out";
  // The prefix is given without its "-nodisplay" ending, which the scripted run adds itself; with
  // the ending it would look for a folder that was not copied.
  const Command command{{tools.front, sample, "-s", "1", "--yes", "--out", out},
                        {"SHEAFCAST_WINEPREFIX=" + copy},
                        tools.work + "/start.log"};
  const auto fresh = [&] { fs::remove_all(out); };
  Row first, later;
  first.work = "`-s 1 --yes`, first run (no wineserver yet)";
  fresh();
  // Run once and directly, not through Measure: a repeat would find the wineserver this run has
  // started and no longer be a cold start. For the same reason it has to come before the later
  // runs.
  first.front.run = Run(command, RunLimit());
  first.front.runs = 1;
  if (!first.front.run.ok) first.front.failure = "see " + command.log;
  later.work = "`-s 1 --yes`, later runs";
  later.front = Measure(command, fresh);
  for (Row* r : {&first, &later}) r->qpdf = r->mutool = Missing("no peer");
  PrintTable("start: the 20-page sample, one job", {first, later});
  const std::string end =
      "SHEAFCAST_WINEPREFIX='" + copy + "' '" + tools.launcher + "' --no-display wineserver -k >/dev/null 2>&1";
  // The server must end before its prefix is removed below, or it would go on running over deleted
  // files.
  std::system(end.c_str());
  fs::remove_all(out);
  fs::remove_all(copy + "-nodisplay");
}

}  // namespace

int main(int argc, char** argv) {
  // Has to precede every Run: Wine's daemons leave their parent, and unless they are re-parented
  // to this process, the sampler no longer finds them among its descendants.
  AdoptOrphans();
  // The running program's real path, so the sibling programs are found whatever the current
  // directory is.
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  const char* tmp = std::getenv("TMPDIR");
  Tools tools;
  tools.front = (bin / "sheafcast").string();
  tools.qpdfPeer = (bin / "sheafcast_peer_qpdf").string();
  tools.mutool = std::system("command -v mutool >/dev/null 2>&1") == 0 ? "mutool" : "";
  tools.peersDir = SHEAFCAST_PEERS_DIR;
  tools.oneCore = SHEAFCAST_ONE_CORE;
  tools.launcher = SHEAFCAST_SOURCE_DIR "/scripts/with_wine.sh";
  // The process id keeps simultaneous benchmarks apart, also the viewer window's part, which is a
  // second process of this same program with a work folder of its own.
  tools.work = (fs::path(tmp && *tmp ? tmp : "/tmp") / ("sheafcast-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(tools.work);
  // ViewerWindow starts this program again with this argument under the launcher. The branch comes
  // before the heading and the warm-up, so the child prints its own section only and leaves the
  // parent's folder alone.
  if (argc > 1 && std::string(argv[1]) == kViewerWindowArg) {  // the viewer window's part, on its virtual display
    ViewerWindowOnDisplay(tools);
    fs::remove_all(tools.work);
    return 0;
  }
  const char* prefix = std::getenv("SHEAFCAST_WINEPREFIX");
  const std::string winePrefix = prefix && *prefix ? prefix : (bin.parent_path() / "wineprefix").string();

  std::printf("## Benchmark: the front (build/bin/sheafcast) beside one-process peers, %u cores\n",
              std::thread::hardware_concurrency());
  std::printf(
      "Each cell: wall time (median of 3; one run when over %.0f s); peak memory of the whole process tree\n"
      "(the proportional set sizes of every descendant, Wine included, summed every 20 ms, and at least the\n"
      "largest process's own high-water mark); bytes written. Ratio: front / peer. A run is stopped after %.0f s.\n",
      RepeatAbove(), RunLimit());
  if (!fs::exists(tools.front)) {
    std::printf("%s is not built\n", tools.front.c_str());
    return 1;
  }
  // Not measured: the first scripted run prepares Wine's prefix and warms its server.
  Run({{tools.front, SHEAFCAST_SAMPLE, "-s", "1", "--yes", "--dry-run"}, {}, tools.work + "/warm-up.log"}, RunLimit());
  // SHEAFCAST_BENCH_ONLY=manuals,jobs,... runs only the cases named.
  const char* only = std::getenv("SHEAFCAST_BENCH_ONLY");
  // Commas around both the list and the name make only whole names match: "manuals,jobs" becomes
  // ",manuals,jobs," and holds ",jobs," but not ",job,". Spaces are not trimmed, so "manuals,
  // jobs" selects manuals alone. An unset or empty variable selects every case.
  const auto wanted = [only](const std::string& name) {
    return only == nullptr || *only == '\0' ||
           ("," + std::string(only) + ",").find("," + name + ",") != std::string::npos;
  };
  // Called without a Case around it, since it wraps each manual itself.
  if (wanted("manuals")) RealManuals(tools);
  if (wanted("shared")) Case("shared resources", [&] { SharedResources(tools); });
  if (wanted("bookmarks")) Case("generated manual, 10,000 bookmarks", [&] { TenThousandBookmarks(tools); });
  if (wanted("jobs")) Case("generated manual, 10,000 jobs", [&] { TenThousandJobs(tools); });
  if (wanted("pages")) Case("generated, 50,000 pages", [&] { FiftyThousandPages(tools); });
  if (wanted("destinations")) Case("memory, named destinations", [&] { NamedDestinations(tools); });
  if (wanted("labels")) Case("memory, page labels", [&] { ManyLabels(tools); });
  if (wanted("sparse")) Case("sparse", [&] { SparsePadded(tools); });
  if (wanted("start")) Case("start", [&] { SampleStart(tools, SHEAFCAST_SAMPLE, winePrefix); });
  if (wanted("window")) Case("viewer window", [&] { ViewerWindow(tools, (bin / "sheafcast_front_bench").string()); });
  fs::remove_all(tools.work);
  return 0;
}
