// Figures, not a test: reading a large manual's bookmark tree and writing
// one PDF per top-level and per second-level bookmark, side by side with the
// library's bare open and outline walk, one qpdf process per job, and MuPDF
// in one process. Run with scripts/bench.sh.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "exchange/bookmark_tree.h"
#include "fixtures.h"
#include "front/pdf/pdf_document.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 1600;
constexpr int kBookmarks = 1600;
constexpr int kRuns = 3;

// Wall-clock time from a steady clock, so a change of the system time cannot distort it and
// waiting for child processes counts.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median of kRuns, each after `prepare` (not timed).
double Median(const std::function<void()>& work, const std::function<void()>& prepare = [] {}) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    times.push_back(Seconds(work));
  }
  std::sort(times.begin(), times.end());
  // With three runs this is the middle one, so a single slow run, such as a first one with cold
  // file caches, does not set the figure.
  return times[times.size() / 2];
}

// Starts a program without a shell, so paths with spaces need no quoting. The vector is taken by
// value because execvp wants writable strings, and the pointers in args stay valid while argv
// lives.
bool Run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit, unlike exit, does not flush the copy of the parent's
    // stdio buffers, which would print pending output twice.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // qpdf exits with 3 when it succeeded with warnings, so that counts as success too.
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
}

// The name goes into a shell command unquoted, so pass only plain literals, as the callers here
// do.
bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

void WalkWithLibrary(const std::string& path) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processFile(path.c_str());
  QPDFOutlineDocumentHelper outlines(pdf);
  std::vector<QPDFOutlineObjectHelper> stack = outlines.getTopLevelOutlines();
  size_t seen = 0;
  while (!stack.empty()) {
    // Copied before pop_back, which would leave a reference to the last element dangling.
    QPDFOutlineObjectHelper item = stack.back();
    stack.pop_back();
    // Title and target page are both asked for, so the walk includes decoding the titles and
    // resolving the destinations. The sum itself only tells whether anything was found.
    seen += item.getTitle().size() + (item.getDestPage().isNull() ? 0 : 1);
    for (QPDFOutlineObjectHelper& kid : item.getKids()) stack.push_back(kid);
  }
  if (seen == 0) std::printf("(the library's walk found nothing)\n");
}

// Ranges of the bookmarks at `depth`: from each one's page to the page
// before the next bookmark at that depth or above (the last page at the end).
std::vector<sheafpdf::PageRange> RangesAtDepth(const std::vector<sheafexchange::BookmarkEntry>& entries, int depth,
                                               int pages) {
  // Depth 1 is the top level. Starts at page indexes 0, 12 and 30 in a 40-page file give 0 to 11,
  // 12 to 29 and 30 to 39. Bookmarks that do not go to a page neither start a range nor end one.
  const sheafexchange::BookmarkTree tree(entries);
  std::vector<sheafpdf::PageRange> ranges;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (tree.DepthOf(int(i)) != depth || entries[i].move != sheafexchange::ViewMove::GoToPage) continue;
    int end = pages - 1;
    for (size_t k = i + 1; k < entries.size(); ++k)
      if (tree.DepthOf(int(k)) <= depth && entries[k].move == sheafexchange::ViewMove::GoToPage) {
        // When the next bookmark is on the same page, its page minus one lies before the start;
        // max then keeps a range of one page. Two bookmarks on page 12 give 12 to 12 for the
        // first.
        end = std::max(entries[i].page, entries[k].page - 1);
        break;
      }
    ranges.push_back({entries[i].page, end});
  }
  return ranges;
}

struct Output {
  uintmax_t bytes = 0, largest = 0;
  size_t files = 0;
};

// Counts the direct entries of the folder only. Call it after the timed runs: Fresh empties the
// folder before each, so the files found are the last run's.
Output Measure(const fs::path& dir) {
  Output o;
  for (const auto& f : fs::directory_iterator(dir)) {
    const uintmax_t size = fs::file_size(f.path());
    o.bytes += size;
    o.largest = std::max(o.largest, size);
    ++o.files;
  }
  return o;
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

// The factor is time over reference, so below 1.00x is faster than the reference. KB here means
// 1024 bytes.
void Row(const char* what, double seconds, double reference, const Output& out) {
  std::printf("  %-36s %8.2f s  %6.2fx   %9.1f KB in %zu files, largest %.1f KB\n", what, seconds,
              seconds / reference, double(out.bytes) / 1024, out.files, double(out.largest) / 1024);
}

void WriteFigures(const std::string& pdf, const std::vector<sheafpdf::PageRange>& ranges, const fs::path& work,
                  const char* heading) {
  std::printf("\n%s: %zu jobs, %d-page manual (median of %d)\n", heading, ranges.size(), kPages, kRuns);
  // hardware_concurrency may return 0 when the count is unknown; max turns that into one thread.
  const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
  struct Result {
    std::string what;
    double seconds;
    Output out;
  };
  std::vector<Result> results;

  auto ours = [&](int n) {
    const fs::path dir = work / ("ours" + std::to_string(n));
    std::vector<std::string> paths;
    // Path j belongs to range j, so both lists must keep the same length and order.
    for (size_t j = 0; j < ranges.size(); ++j) paths.push_back((dir / ("job" + std::to_string(j + 1) + ".pdf")).string());
    const double t = Median(
        [&] {
          // The document is opened inside the timed work, as the peers' processes also open the
          // PDF within their time.
          sheafpdf::PdfDocument doc(pdf, [](const std::string&) {});
          doc.WriteRanges(ranges, paths, n);
        },
        [&] { Fresh(dir); });
    // The label must begin with sheafcast: the search for the fastest peer below tells our results
    // from the others by that prefix.
    results.push_back({"sheafcast, " + std::to_string(n) + " thread" + (n == 1 ? "" : "s") + " (open included)", t,
                       Measure(dir)});
  };
  ours(threads);
  // On a single core this would only repeat the run above.
  if (threads > 1) ours(1);

  if (Have("mutool")) {
    const fs::path dir = work / "mutool";
    std::vector<std::string> argv = {"mutool", "run", SHEAFCAST_BENCH_DIR "/split_with_mutool.js", pdf, dir.string()};
    // Ranges count pages from 0, the command line from 1: 0 to 11 becomes 1-12.
    for (const sheafpdf::PageRange& r : ranges) argv.push_back(std::to_string(r.first + 1) + "-" + std::to_string(r.last + 1));
    const double t = Median([&] { Run(argv); }, [&] { Fresh(dir); });
    results.push_back({"mutool run, one process", t, Measure(dir)});
  } else {
    std::printf("  (mutool is not installed: package mupdf-tools)\n");
  }

  if (Have("qpdf")) {
    const fs::path dir = work / "qpdf";
    // One run only: this is the slow way, and its time barely varies.
    Fresh(dir);
    const double t = Seconds([&] {
      for (size_t j = 0; j < ranges.size(); ++j)
        Run({"qpdf", "--empty", "--pages", pdf,
             std::to_string(ranges[j].first + 1) + "-" + std::to_string(ranges[j].last + 1), "--",
             (dir / ("job" + std::to_string(j + 1) + ".pdf")).string()});
    });
    results.push_back({"qpdf, one process per job (1 run)", t, Measure(dir)});
  }

  // Zero stands for no peer yet. With peers at 4 s and 20 s the reference is 4 s, and our 2 s
  // shows as 0.50x.
  double fastestPeer = 0;
  for (const Result& r : results)
    if (r.what.rfind("sheafcast", 0) != 0 && (fastestPeer == 0 || r.seconds < fastestPeer)) fastestPeer = r.seconds;
  // Without a peer the reference is our first result, which is always there because ours(threads)
  // has run. Its factor is then 1.00x and the column heading stays empty.
  const double reference = fastestPeer > 0 ? fastestPeer : results.front().seconds;
  std::printf("  %-36s %10s  %s\n", "", "time", fastestPeer > 0 ? "vs fastest peer" : "");
  for (const Result& r : results) Row(r.what.c_str(), r.seconds, reference, r.out);
}

}  // namespace

int main() {
  // The process id in the name keeps two benchmarks running at the same time out of each other's
  // files.
  const fs::path work = fs::temp_directory_path() / ("sheafcast-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  const std::string pdf = (work / "manual.pdf").string();
  sheafpdfgen::WriteManual(pdf, kPages, kBookmarks);
  std::printf("front: a generated manual of %d pages and %d bookmarks (%.1f MB), named destinations in a name tree\n",
              kPages, kBookmarks, double(fs::file_size(pdf)) / (1024 * 1024));

  std::vector<sheafexchange::BookmarkEntry> entries;
  const double bare = Median([&] { WalkWithLibrary(pdf); });
  const double oursRead = Median([&] {
    sheafpdf::PdfDocument doc(pdf, [](const std::string&) {});
    // Each run replaces the list; the last one is kept and supplies the ranges for both tables
    // below, so reading has to come before writing.
    entries = doc.ReadBookmarks([](const std::string&) {});
  });
  size_t withPage = 0;
  // The comparison adds 1 or 0, which counts the bookmarks that lead to a page.
  for (const auto& e : entries) withPage += e.move == sheafexchange::ViewMove::GoToPage;
  std::printf("\nreading the bookmark tree (median of %d)\n", kRuns);
  std::printf("  %-36s %8.1f ms\n", "the library: open, outline helper walk", bare * 1e3);
  std::printf("  %-36s %8.1f ms  %5.2fx  (%zu of %zu bookmarks with a page)\n", "sheafcast: open, read every bookmark",
              oursRead * 1e3, oursRead / bare, withPage, entries.size());

  // Both calls reuse the same subfolders of work. That is fine in sequence, since each measurement
  // starts from an emptied folder.
  WriteFigures(pdf, RangesAtDepth(entries, 1, kPages), work, "one PDF per top-level bookmark");
  WriteFigures(pdf, RangesAtDepth(entries, 2, kPages), work, "one PDF per second-level bookmark");
  fs::remove_all(work);
  return 0;
}
