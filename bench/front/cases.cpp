/*
 * Turns one kind of work on one PDF into a table row by running the front and then the peers, each
 * through Measure. The list and open rows set the front's command beside the same two peer walks.
 * A jobs row depends on order: the front runs first, the page ranges are read back from its file
 * names, and those ranges become the peers' arguments. Everything is written below tools.work
 * under fixed names, so two rows must not be measured at once in the same folder.
 */
#include "cases.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace sheafbench {

namespace {

using Range = std::pair<int, int>;  // pages from 1

// Leaves an existing, empty folder, so files of an earlier run cannot be counted with the next.
void Fresh(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

std::string Log(const Tools& tools, const std::string& name) { return tools.work + "/" + name + ".log"; }

// The jobs the front wrote, from its files' names (<stem>-job001-pages1-12.pdf), in job order.
std::vector<Range> RangesOfFiles(const std::string& dir) {
  // For example, manual-job002-pages13-24.pdf gives job 2 with the range 13 to 24. Other names are
  // passed over.
  static const std::regex name(R"(-job(\d+)-pages(\d+)-(\d+)\.pdf$)");
  std::vector<std::pair<long, Range>> jobs;
  std::error_code ec;
  // With the error code, a folder that is missing gives an empty list instead of an exception.
  for (const auto& f : fs::directory_iterator(dir, ec)) {
    std::smatch m;
    const std::string file = f.path().filename().string();
    if (std::regex_search(file, m, name)) jobs.push_back({std::stol(m[1]), {std::stoi(m[2]), std::stoi(m[3])}});
  }
  // Directory order is unspecified. Sorting on the number, not the text, puts job 1000 after job
  // 999.
  std::sort(jobs.begin(), jobs.end());
  std::vector<Range> ranges;
  for (const auto& j : jobs) ranges.push_back(j.second);
  return ranges;
}

// Measures a peer, or says why it can't be. An empty out means the work writes no files, so no
// folder is prepared and no bytes are counted.
Figure Peer(const Tools& tools, const std::string& program, const std::string& name, std::vector<std::string> argv,
            const std::string& out) {
  if (program.empty()) return Missing("mutool is not installed: package mupdf-tools");
  // Only a name with a slash is checked as a path; a bare command name passes through.
  if (!fs::exists(program) && program.find('/') != std::string::npos) return Missing(program + " is not built");
  return Measure(
      {argv, {}, Log(tools, name)},
      [&] {
        if (!out.empty()) Fresh(out);
      },
      out);
}

Figure QpdfList(const Tools& tools, const std::string& pdf) {
  return Peer(tools, tools.qpdfPeer, "qpdf-list", {tools.qpdfPeer, "--list", pdf}, "");
}

Figure MutoolList(const Tools& tools, const std::string& pdf) {
  return Peer(tools, tools.mutool, "mutool-list", {tools.mutool, "run", tools.peersDir + "/list_with_mutool.js", pdf},
              "");
}

}  // namespace

Row ListRow(const Tools& tools, const std::string& pdf) {
  Row r;
  r.work = "`--list`";
  r.front = Measure({{tools.front, pdf, "--list"}, {}, Log(tools, "front-list")}, [] {});
  r.qpdf = QpdfList(tools, pdf);
  r.mutool = MutoolList(tools, pdf);
  return r;
}

Row OpenRow(const Tools& tools, const std::string& pdf, const std::vector<std::string>& args, const std::string& what) {
  Row r;
  r.work = what;
  std::vector<std::string> argv = {tools.front, pdf};
  argv.insert(argv.end(), args.begin(), args.end());
  r.front = Measure({argv, {}, Log(tools, "front-open")}, [] {});
  r.qpdf = QpdfList(tools, pdf);
  r.mutool = MutoolList(tools, pdf);
  return r;
}

Row JobsRow(const Tools& tools, const std::string& pdf, const std::vector<std::string>& selection,
            const std::string& what, const std::vector<std::string>& env, const Row* peers, const std::string& cpus) {
  Row r;
  const std::string out = tools.work + "/front-out";
  std::vector<std::string> argv = {tools.front, pdf};
  // taskset goes in front of the whole command, so the CPU list holds for the front and the
  // processes it starts.
  if (!cpus.empty()) argv.insert(argv.begin(), {"taskset", "-c", cpus});
  argv.insert(argv.end(), selection.begin(), selection.end());
  argv.insert(argv.end(), {"--yes", "--out", out});
  // The folder is removed but not made again: creating it is left to the front, while the peers
  // get an empty one from Peer.
  r.front = Measure(
      {argv, env, Log(tools, "front-jobs")}, [&] { fs::remove_all(out); }, out);
  // Read before the cleanup at the end deletes the files. A failed run counts as no jobs, even if
  // it left some files behind.
  const std::vector<Range> ranges = r.front.run.ok ? RangesOfFiles(out) : std::vector<Range>{};
  r.work = what + " (" + std::to_string(ranges.size()) + " jobs)";
  // Copied as they are, so the caller must pass a row measured on the same PDF and selection.
  if (peers) {
    r.qpdf = peers->qpdf;
    r.mutool = peers->mutool;
  } else if (ranges.empty()) {
    r.qpdf = r.mutool = Missing("no jobs from the front to repeat");
  } else {
    std::vector<std::string> spans;
    // Already counted from 1 with both ends included, so the pair 13, 24 becomes 13-24 unchanged.
    for (const Range& range : ranges) spans.push_back(std::to_string(range.first) + "-" + std::to_string(range.second));
    const std::string qpdfOut = tools.work + "/qpdf-out", mutoolOut = tools.work + "/mutool-out";
    std::vector<std::string> q = {tools.qpdfPeer, pdf, qpdfOut};
    q.insert(q.end(), spans.begin(), spans.end());
    r.qpdf = Peer(tools, tools.qpdfPeer, "qpdf-jobs", q, qpdfOut);
    std::vector<std::string> m = {tools.mutool, "run", tools.peersDir + "/split_with_mutool.js", pdf, mutoolOut};
    m.insert(m.end(), spans.begin(), spans.end());
    r.mutool = Peer(tools, tools.mutool, "mutool-jobs", m, mutoolOut);
  }
  fs::remove_all(out);
  fs::remove_all(tools.work + "/qpdf-out");
  fs::remove_all(tools.work + "/mutool-out");
  return r;
}

}  // namespace sheafbench
