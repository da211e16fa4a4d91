#include "viewer_window.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "figures.h"
#include "fixtures.h"
#include "tree_meter.h"

#ifdef SHEAFBENCH_XTEST
#include "plugin/abi/window_titles.h"
#include "tests/person/person.h"
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace sheafbench {

constexpr int kPages = 1500, kBookmarks = 1500;
const char kHeading[] = "viewer window: generated manual, 1,500 pages, 1,500 bookmarks (Xvfb, real keys by XTest)";

void ViewerWindow(const Tools& tools, const std::string& self) {
  std::fflush(stdout);
  const std::string command = "'" + tools.launcher + "' --headless '" + self + "' " + kViewerWindowArg;
  if (std::system(command.c_str()) != 0) PrintSkip(kHeading, "failed: the run on the virtual display did not end well");
}

#ifndef SHEAFBENCH_XTEST

void ViewerWindowOnDisplay(const Tools&) { PrintSkip(kHeading, "not built: libxtst-dev is missing"); }

#else

namespace {

using sheafperson::JobFiles;
using sheafperson::WaitFor;

// Each step looked at often: the figures time some of them.
constexpr auto kPoll = 10ms;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ": <the last line>" of a log, or nothing when it is empty (the work folder goes at the end).
std::string LastLine(const std::string& path) {
  std::string text = ReadAll(path);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.empty() ? "" : ": " + text.substr(text.rfind('\n') + 1);
}

std::set<std::string> Pictures(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.compare(0, 5, "page-") == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0) names.insert(n);
  }
  return names;
}

std::uint64_t FolderBytes(const std::string& folder) {
  std::uint64_t bytes = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code sizeError;
    const auto size = it->file_size(sizeError);
    if (!sizeError) bytes += size;
  }
  return bytes;
}

// The front in window mode, its output to files; ended (and its group) when this goes.
class WindowedFront {
 public:
  WindowedFront(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
                const std::string& err) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the front");
    if (pid_ == 0) {
      setpgid(0, 0);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int in = open("/dev/null", O_RDONLY);
      if (o < 0 || e < 0 || in < 0) _exit(126);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    setpgid(pid_, pid_);
  }
  ~WindowedFront() {
    if (pid_ <= 0) return;
    if (!Ended(0ms)) {
      kill(-pid_, SIGTERM);
      if (!Ended(5s)) {
        kill(-pid_, SIGKILL);
        Ended(5s);
      }
    }
  }
  WindowedFront(const WindowedFront&) = delete;
  WindowedFront& operator=(const WindowedFront&) = delete;

  // Whether it has exited within `limit`.
  bool Ended(std::chrono::milliseconds limit) {
    if (done_) return true;
    return WaitFor([&] { return done_ = waitpid(pid_, nullptr, WNOHANG) == pid_; }, limit, kPoll);
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

// Polls the size of the picture folder until stopped.
class FolderWatch {
 public:
  explicit FolderWatch(std::string folder)
      : folder_(std::move(folder)), thread_([this] {
          while (!stop_) {
            most_ = std::max<std::uint64_t>(most_, FolderBytes(folder_));
            mostFiles_ = std::max<size_t>(mostFiles_, Pictures(folder_).size());
            std::this_thread::sleep_for(20ms);
          }
        }) {}
  ~FolderWatch() {
    stop_ = true;
    thread_.join();
  }
  std::uint64_t Most() const { return most_; }
  size_t MostFiles() const { return mostFiles_; }

 private:
  std::string folder_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> most_{0};
  std::atomic<size_t> mostFiles_{0};
  std::thread thread_;
};

// Removes what is at `path`; with `make`, makes it again as an empty folder.
std::string Fresh(const std::string& path, bool make) {
  fs::remove_all(path);
  if (make) fs::create_directories(path);
  return path;
}

// The front in window mode on `pdf`, in fresh folders (its TMPDIR, its
// output folder, not made), and a person at its window.
struct WindowRun {
  WindowRun(const Tools& tools, const std::string& pdf, const std::vector<std::string>& more = {})
      : tmp(Fresh(tools.work + "/window-tmp", true)),
        out(Fresh(tools.work + "/window-out", false)),
        log(tools.work + "/window.log"),
        err(tools.work + "/window.err"),
        front(Argv(tools, pdf, out, more), {"TMPDIR=" + tmp}, log, err) {}
  static std::vector<std::string> Argv(const Tools& tools, const std::string& pdf, const std::string& out,
                                       const std::vector<std::string>& more) {
    std::vector<std::string> argv = {tools.front, pdf, "--out", out};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  }
  // The steps that did not happen, then the last line the front wrote on standard error.
  std::string Failure() const {
    std::string steps = person.Failures();
    if (steps.size() >= 2) steps.resize(steps.size() - 2);  // without the last "; "
    return steps + LastLine(err);
  }

  const std::string tmp, out, log, err;
  sheafperson::Person person{kPoll};
  const Clock::time_point launched = Clock::now();
  WindowedFront front;
};

struct WindowFigures {
  double commandSeconds = 0;
  size_t jobs = 0;
  std::uint64_t mostBytes = 0;
  size_t mostPictures = 0;
  std::vector<double> toPicture;  // one per bookmark gone to whose picture came
  int missed = 0;                 // bookmarks gone to whose picture did not come within the bound
  double firstPaint = 0;          // the front started to the window's first page painted
  double closeIdle = 0;           // File > Close on the idle window to the front ended
  std::string failure;            // the first step that did not happen
};

// With `trace`, the trace pane is open (--trace) and the run ends after the command.
WindowFigures DriveWindow(const Tools& tools, const std::string& pdf, double limit, bool trace) {
  WindowFigures f;
  WindowRun run(tools, pdf, trace ? std::vector<std::string>{"--trace"} : std::vector<std::string>{});
  sheafperson::Person& person = run.person;
  sheafperson::XKeyboard& keys = person.keys;
  if (!person.Ready()) throw std::runtime_error("no X display");
  const auto fail = [&](const std::string& step) {
    if (!step.empty()) person.Fail(step);
    if (f.failure.empty()) f.failure = run.Failure();
    return f;
  };
  if (!person.WaitForWindow(run.tmp, 120s)) return fail("");
  const std::string pages = sheafperson::PagesFolder(run.tmp);
  f.firstPaint = Since(run.launched);
  FolderWatch watch(pages);
  // Every bookmark, in document order; Extensions > &Sheafcast; OK.
  keys.Press({"Control_L", "a"});
  if (!person.OpenMenu("e")) return fail("");
  const Clock::time_point chosen = Clock::now();
  keys.Press({"s"});
  if (!person.Confirm()) return fail("");
  if (!person.WaitForText(run.log, "written to", std::chrono::milliseconds(long(limit * 1000)),
                          "no jobs line within the limit"))
    return fail("");
  f.commandSeconds = Since(chosen);
  f.jobs = JobFiles(run.out);
  if (trace) {
    person.Menu("f", "c");
    if (!run.front.Ended(20s)) fail("the window did not close");
    return f;
  }
  // The keys below go to the tree once the window has the focus again.
  person.FocusWindow();
  // Going to bookmarks far down (the caret moved by keys, then Enter, as a
  // click does): until the picture of a page not shown before is there. The
  // last bookmark's page is in view after the command; those above are not.
  keys.Press({"End"});
  for (int i = 0; i < 5; ++i) {
    for (int up = 0; up < 97; ++up) keys.Press({"Up"});
    // A picture still coming for the page in view before must not count.
    std::set<std::string> had = Pictures(pages);
    for (auto quietSince = Clock::now(), end = quietSince + 10s;
         Clock::now() < end && Clock::now() - quietSince < 500ms;) {
      std::this_thread::sleep_for(20ms);
      std::set<std::string> now = Pictures(pages);
      if (now != had) quietSince = Clock::now();
      had = std::move(now);
    }
    const Clock::time_point asked = Clock::now();
    keys.Press({"Return"});
    const bool came = WaitFor(
        [&] {
          for (const std::string& n : Pictures(pages))
            if (!had.count(n)) return true;
          return false;
        },
        20s, kPoll);
    if (came) f.toPicture.push_back(Since(asked));
    else ++f.missed;
  }
  f.mostBytes = watch.Most();
  f.mostPictures = watch.MostFiles();
  person.OpenMenu("f");
  const Clock::time_point closed = Clock::now();
  keys.Press({"c"});
  if (!run.front.Ended(20s)) return fail("the window did not close");
  f.closeIdle = Since(closed);
  return f;
}

// Every bookmark printed, then Alt+F4 once the front writes (its first
// answer there): the seconds from the key to the front ended, and the jobs
// left in the folder (none is right).
struct BusyClose {
  double seconds = 0;
  size_t jobsLeft = 0;
  std::string failure;
};

BusyClose CloseWhileWriting(const Tools& tools, const std::string& pdf) {
  BusyClose b;
  WindowRun run(tools, pdf);
  sheafperson::Person& person = run.person;
  const auto fail = [&](const std::string& step) {
    if (!step.empty()) person.Fail(step);
    b.failure = run.Failure();
    return b;
  };
  if (!person.WaitForWindow(run.tmp, 120s)) return fail("");
  const std::string pages = sheafperson::PagesFolder(run.tmp);
  person.keys.Press({"Control_L", "a"});
  person.Menu("e", "s");
  if (!person.Confirm()) return fail("");
  if (!person.WaitForStep([&] { return fs::exists(pages + "/delivery-1.txt"); }, 60s))
    return fail("the front did not write");
  const Clock::time_point pressed = Clock::now();
  person.keys.Press({"Alt_L", "F4"});
  if (!run.front.Ended(20s)) return fail("the program did not end");
  b.seconds = Since(pressed);
  b.jobsLeft = JobFiles(run.out);
  return b;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, s < 1 ? "%.3f s" : "%.1f s", s);
  return text;
}

// ---- Keys in the bookmarks pane, timed from the key to the pane's last
// change on screen (read back from the X server, so the paint is in it).

// The keys timed, each from where the key before it leaves the pane.
using Chord = std::vector<const char*>;  // one key, or a modifier and a key
struct TimedKey {
  const char* what;
  Chord before;  // pressed first, and waited out
  Chord chord;
};

void PressChord(sheafperson::XKeyboard& keys, const Chord& chord) {
  if (chord.size() == 1) keys.Press({chord[0]});
  if (chord.size() == 2) keys.Press({chord[0], chord[1]});
}

const std::vector<TimedKey>& TimedKeys() {
  static const std::vector<TimedKey> keys = {
      {"Down (one bookmark)", {"Home"}, {"Down"}},
      {"Shift+End (from the first: all visible)", {"Home"}, {"Shift_L", "End"}},
      {"Ctrl+A (all, in document order)", {"Home"}, {"Control_L", "a"}},
      {"Shift+Home (from the last: all visible)", {"End"}, {"Shift_L", "Home"}},
  };
  return keys;
}

struct KeyFigures {
  double shown = 0, painted = 0, whole = 0;  // from the launch: the window up, its page painted, the pane filled
  std::vector<std::vector<double> > keys;    // by TimedKeys(), one per round
  std::string failure;
};

// The window's region of the bookmarks pane (the window is made 860 by 660
// at 30,30; no window manager frames it): the pane's 250 pixels, above the
// status bar.
constexpr int kPaneRight = 255, kPaneBottom = 600, kWindowWidth = 860, kWindowHeight = 660;

// Waits until the digest of what `window` shows has not changed for `quiet`
// (bounded by `limit`); the time of its last change, from `from`: 0 when it
// did not change while watched, -1 when it kept changing.
template <typename Digest>
double LastChange(Digest digest, Clock::time_point from, std::chrono::milliseconds quiet,
                  std::chrono::milliseconds limit) {
  std::uint64_t was = digest();
  const Clock::time_point watched = Clock::now();
  Clock::time_point changed = watched;
  bool seen = false;
  for (const auto end = watched + limit; Clock::now() < end;) {
    const std::uint64_t now = digest();
    if (now != was) {
      was = now;
      changed = Clock::now();
      seen = true;
    } else if (Clock::now() - changed >= quiet) {
      return seen ? std::chrono::duration<double>(changed - from).count() : 0;
    }
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

KeyFigures DriveKeys(const Tools& tools, const std::string& pdf, int rounds) {
  KeyFigures f;
  f.keys.resize(TimedKeys().size());
  const std::string tmp = tools.work + "/keys-tmp", out = tools.work + "/keys-out";
  fs::remove_all(tmp);
  fs::remove_all(out);
  fs::create_directories(tmp);
  sheafperson::Person person(1ms);
  sheafperson::XKeyboard& keys = person.keys;
  const Clock::time_point launched = Clock::now();
  WindowedFront front({tools.front, pdf, "--out", out}, {"TMPDIR=" + tmp}, tools.work + "/keys.log",
                      tools.work + "/keys.err");
  const auto fail = [&](const std::string& step) {
    if (f.failure.empty()) f.failure = step + LastLine(tools.work + "/keys.err");
    return f;
  };
  if (!person.WaitForStep([&] { return keys.Shows(kViewerTitleSuffix); }, 120s)) return fail("no window");
  f.shown = Since(launched);
  if (!person.WaitForWindow(tmp, 120s)) return fail(person.Failures());
  f.painted = Since(launched);
  const unsigned long window = keys.WindowNamed(kViewerTitleSuffix);
  const auto pane = [&] { return keys.PictureDigest(window, 0, 0, kPaneRight, kPaneBottom); };
  const auto whole = [&] { return keys.PictureDigest(window, 0, 0, kWindowWidth, kWindowHeight); };
  // Filled, and the summary of what the selection prints said: nothing more comes.
  const auto settle = [&] { return LastChange(whole, Clock::now(), 1500ms, 120s) >= 0; };
  const double filled = LastChange(pane, launched, 1500ms, 120s);
  if (filled < 0) return fail("the pane kept changing");
  f.whole = std::max(filled, f.painted);  // not seen changing after the paint: whole by then
  if (!settle()) return fail("the window kept changing");
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < TimedKeys().size(); ++k) {
      const TimedKey& key = TimedKeys()[k];
      PressChord(keys, key.before);
      if (!settle()) return fail(std::string("the window kept changing before ") + key.what);
      const Clock::time_point pressed = Clock::now();
      PressChord(keys, key.chord);
      const double seconds = LastChange(pane, pressed, 300ms, 60s);
      if (seconds <= 0) return fail(std::string("no change in the pane after ") + key.what);
      f.keys[k].push_back(seconds);
      if (!settle()) return fail(std::string("the window kept changing after ") + key.what);
    }
  }
  person.Menu("f", "c");
  if (!front.Ended(20s)) return fail("the window did not close");
  return f;
}

std::string Milliseconds(const std::vector<double>& rounds) {
  if (rounds.empty()) return "-";
  std::vector<double> t = rounds;
  std::sort(t.begin(), t.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.0f ms (%.0f-%.0f)", t[t.size() / 2] * 1e3, t.front() * 1e3, t.back() * 1e3);
  return text;
}

void PrintKeys(const Tools& tools) {
  constexpr int kRounds = 3;
  const char heading[] =
      "viewer window: keys in the bookmarks pane (Xvfb, XTest), key to the pane's last change on screen";
  const std::string small = tools.work + "/keys-1500.pdf", big = tools.work + "/keys-10000.pdf";
  sheafpdfgen::WriteManual(small, 1500, 1500);
  sheafpdfgen::WriteManual(big, 2000, 10000);
  const KeyFigures s = DriveKeys(tools, small, kRounds), b = DriveKeys(tools, big, kRounds);
  std::printf("\n### %s\n\n", heading);
  std::printf(
      "| key (median of %d, range) | 1,500 bookmarks (target 20 ms) | 10,000 bookmarks (target 100 ms) |\n"
      "|---|---|---|\n",
      kRounds);
  for (size_t k = 0; k < TimedKeys().size(); ++k)
    std::printf("| %s | %s | %s |\n", TimedKeys()[k].what, Milliseconds(s.keys[k]).c_str(),
                Milliseconds(b.keys[k]).c_str());
  for (const auto& [n, f] : {std::make_pair("1,500", &s), std::make_pair("10,000", &b)}) {
    if (!f->failure.empty()) {
      std::printf("failed on %s bookmarks: %s\n", n, f->failure.c_str());
      continue;
    }
    std::printf("%s bookmarks, from the launch: the window shown %s, its page painted %s, the pane whole by %s\n", n,
                Seconds(f->shown).c_str(), Seconds(f->painted).c_str(), Seconds(f->whole).c_str());
  }
  std::fflush(stdout);
  fs::remove(small);
  fs::remove(big);
}

}  // namespace

void ViewerWindowOnDisplay(const Tools& tools) {
  try {
    const std::string pdf = tools.work + "/manual-1500.pdf";
    sheafpdfgen::WriteManual(pdf, kPages, kBookmarks);
    const double limit = std::max(RunLimit(), 300.0);
    const WindowFigures w = DriveWindow(tools, pdf, limit, false);
    const WindowFigures traced = DriveWindow(tools, pdf, limit, true);
    const BusyClose busy = CloseWhileWriting(tools, pdf);
    // The same jobs without the window: the front's whole run, start
    // included, median of 3 after a run that warms the scripted runs' Wine
    // server; and its start alone (one bookmark).
    const std::string out = tools.work + "/cli-out";
    const auto fresh = [&] { fs::remove_all(out); };
    const auto cliRun = [&](const std::vector<std::string>& selection) {
      std::vector<std::string> argv = {tools.front, pdf};
      argv.insert(argv.end(), selection.begin(), selection.end());
      for (const char* a : {"--yes", "--out"}) argv.push_back(a);
      argv.push_back(out);
      return Command{argv, {}, tools.work + "/cli.log"};
    };
    fresh();
    sheafbench::Run(cliRun({"-s", "1"}), limit);
    const Figure start = Measure(cliRun({"-s", "1"}), fresh);
    const Figure all = Measure(cliRun({"--all"}), fresh);
    const Measured cli = all.run;
    const size_t cliJobs = JobFiles(out);
    std::printf("\n### %s\n\n", kHeading);
    std::printf("| work | with the window | without (`--all --yes --out`) | ratio |\n|---|---|---|---|\n");
    const std::string withWindow = w.commandSeconds > 0
                                       ? Seconds(w.commandSeconds) + ", " + std::to_string(w.jobs) + " jobs"
                                       : "failed: " + w.failure;
    const std::string without =
        cli.ok ? Seconds(cli.seconds) + ", " + std::to_string(cliJobs) + " jobs"
               : std::string(cli.stopped ? "stopped at the limit" : "failed") + LastLine(tools.work + "/cli.log");
    const std::string startCell = start.run.ok ? Seconds(start.run.seconds) : "failed";
    std::string ratio = "-";
    if (w.commandSeconds > 0 && cli.ok && cli.seconds > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2fx", w.commandSeconds / cli.seconds);
      ratio = text;
      const double work = cli.seconds - start.run.seconds;  // the window's figure has no start in it
      if (start.run.ok && work > 0) {
        std::snprintf(text, sizeof text, "; %.2fx its run less the start", w.commandSeconds / work);
        ratio += text;
      }
    }
    std::printf("| Ctrl+A, Extensions > Sheafcast, Enter: menu choice to the jobs line | %s | %s | %s |\n",
                withWindow.c_str(), without.c_str(), ratio.c_str());
    std::string tracedCell = traced.commandSeconds > 0
                                 ? Seconds(traced.commandSeconds) + ", " + std::to_string(traced.jobs) + " jobs"
                                 : "failed: " + traced.failure;
    std::string tracedRatio = "-";
    if (traced.commandSeconds > 0 && cli.ok && cli.seconds > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2fx", traced.commandSeconds / cli.seconds);
      tracedRatio = text;
    }
    std::printf("| the same with the trace pane open (`--trace`, 3 lines a job; target 1.2x) | %s | %s | %s |\n",
                tracedCell.c_str(), without.c_str(), tracedRatio.c_str());
    std::printf("| the front's start and one job (`-s 1`), for comparison | - | %s | - |\n", startCell.c_str());
    std::printf("\npicture folder's largest size during the session: %s (%zu pictures at most)\n",
                Bytes(w.mostBytes).c_str(), w.mostPictures);
    if (!w.toPicture.empty()) {
      std::vector<double> t = w.toPicture;
      std::sort(t.begin(), t.end());
      std::printf("bookmark gone to (Enter, as a click) to its page's picture: median %s of %zu (%s to %s)\n",
                  Seconds(t[t.size() / 2]).c_str(), t.size(), Seconds(t.front()).c_str(), Seconds(t.back()).c_str());
    }
    std::printf("launch to the first page painted: %s\n", w.firstPaint > 0 ? Seconds(w.firstPaint).c_str() : "-");
    std::printf("File > Close on the idle window to the program ended: %s (target 1 s)\n",
                w.closeIdle > 0 ? Seconds(w.closeIdle).c_str() : "-");
    if (busy.failure.empty())
      std::printf("Alt+F4 while the front writes to the program ended: %s, %zu jobs left (target 1 s, none)\n",
                  Seconds(busy.seconds).c_str(), busy.jobsLeft);
    else std::printf("Alt+F4 while the front writes: failed: %s\n", busy.failure.c_str());
    if (w.missed > 0) std::printf("failed: %d bookmark(s) gone to showed no picture within 20 s\n", w.missed);
    if (!w.failure.empty()) std::printf("failed: %s\n", w.failure.c_str());
    if (w.commandSeconds > 0 && cli.ok && w.jobs != cliJobs)
      std::printf("note: the window wrote %zu jobs, the command line %zu\n", w.jobs, cliJobs);
    std::fflush(stdout);
    fs::remove(pdf);
    PrintKeys(tools);
  } catch (const std::exception& e) {
    PrintSkip(kHeading, std::string("failed: ") + e.what());
  }
}

#endif

}  // namespace sheafbench
