// What the front's job files hold beside their pages, as the job table
// reports them: each file's title and labels are its row's; --no-bookmarks
// and --decrypt; an encrypted document opened with --password-file or a
// password typed at a terminal that does not show it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>

#include "cli_front_test.h"
#include "cli_loopback_server.h"
#include "front/pdf/pdf_document.h"
#include "front/pdf/pdf_text.h"

namespace clitest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class JobDocumentsTest : public FrontTest {
 protected:
  // FrontTest's members are built before these, so scratch already exists when the fixtures are
  // written into it.
  const std::string manual = WriteFixture("job-outline", scratch / "manual.pdf");
  const std::string locked = WriteFixture("encrypted-password", scratch / "locked.pdf");
};

// A job file opened with qpdf alone, independently of the front's own reader. The constructor
// throws when the password is missing or wrong, and the encryption test relies on that.
struct JobFile {
  explicit JobFile(const std::string& path, const std::string& password = "") {
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
  }
  // Gives an empty string when the title is absent or not a string, so a comparison with the
  // expected title fails instead of throwing.
  std::string Title() {
    QPDFObjectHandle t = pdf.getTrailer().getKey("/Info").getKey("/Title");
    return t.isString() ? sheafpdf::TextStringToUtf8(t.getStringValue()) : "";
  }
  QPDF pdf;
};

// Goes through the front's own PdfDocument; the tests expect one label for each page, so front()
// and back() belong to the file's first and last page.
std::vector<std::string> LabelsOf(const std::string& path, const std::string& password = "") {
  sheafpdf::PdfDocument doc(path, nullptr, password);
  return doc.ReadPageLabels(nullptr);
}

// The table is read as JSON and each row is held against the file it names: title, page count, and
// first and last label. A second run then checks that --no-bookmarks drops the outline but keeps
// the title.
TEST_F(JobDocumentsTest, EachFilesTitleAndLabelsAreItsRowsInTheTable) {
  const RunResult r = Run({manual, "--level", "1", "--yes", "--name", "title", "--json", "--out", out});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json summary = nlohmann::json::parse(r.out);
  const nlohmann::json& jobs = summary.at("jobs");
  ASSERT_EQ(jobs.size(), 5u) << r.out;
  for (const nlohmann::json& job : jobs) {
    const std::string file = job.at("file");
    SCOPED_TRACE(file);
    JobFile written(file);
    EXPECT_EQ(written.Title(), job.at("bookmark").at("title").get<std::string>());
    const std::vector<std::string> fileLabels = LabelsOf(file);
    ASSERT_EQ(fileLabels.size(), job.at("pages").get<size_t>());
    EXPECT_EQ(fileLabels.front(), job.at("firstLabel").get<std::string>());
    EXPECT_EQ(fileLabels.back(), job.at("lastLabel").get<std::string>());
    EXPECT_TRUE(written.pdf.getRoot().getKey("/Outlines").isDictionary());
  }

  // A folder of its own, since out already holds the first run's five files and the count below
  // must see this run's alone.
  const std::string bare = scratch / "bare";
  const RunResult plain = Run({manual, "-s", "Chapter 2", "--yes", "--no-bookmarks", "--out", bare});
  ASSERT_EQ(plain.code, 0) << plain.err;
  ASSERT_EQ(NamesIn(bare).size(), 1u);
  JobFile chapter(bare + "/" + NamesIn(bare)[0]);
  EXPECT_FALSE(chapter.pdf.getRoot().hasKey("/Outlines"));
  EXPECT_EQ(chapter.Title(), "Chapter 2");
}

TEST_F(JobDocumentsTest, APasswordFileOpensTheDocumentAndItsJobsKeepItUnlessDecrypted) {
  const std::string wrong = scratch / "wrong.txt", right = scratch / "right.txt", empty = scratch / "empty.txt";
  WriteWhole(wrong, "not it\n");
  WriteWhole(right, "secret\n");
  WriteWhole(empty, "\n");
  // The refusals come first because ExpectRefused requires that out does not exist yet; the
  // successful run further down creates it.
  ExpectRefused(Run({locked, "--yes", "--out", out}), "encrypted: needs a password (give it with --password-file FILE");
  ExpectRefused(Run({locked, "--yes", "--password-file", wrong, "--out", out}),
                "the password in " + wrong + " does not open it");
  ExpectRefused(Run({locked, "--yes", "--password-file", empty, "--out", out}), "holds no password");
  ExpectRefused(Run({locked, "--yes", "--password-file", scratch / "none.txt", "--out", out}),
                "cannot read the password");

  const RunResult kept = Run({locked, "--all", "--yes", "--password-file", right, "--out", out});
  ASSERT_EQ(kept.code, 0) << kept.err;
  // Without this check an empty folder would let the loop below pass having looked at no file.
  ASSERT_FALSE(NamesIn(out).empty());
  for (const std::string& name : NamesIn(out)) {
    EXPECT_THROW(JobFile(out + "/" + name), std::exception) << name << " opens without the password";
    EXPECT_TRUE(JobFile(out + "/" + name, "secret").pdf.isEncrypted());
  }
  const std::string plain = scratch / "plain";
  const RunResult decrypted = Run({locked, "--all", "--yes", "--password-file", right, "--decrypt", "--out", plain});
  ASSERT_EQ(decrypted.code, 0) << decrypted.err;
  for (const std::string& name : NamesIn(plain)) EXPECT_FALSE(JobFile(plain + "/" + name).pdf.isEncrypted());
}

// A raw CUPS queue whose device is a socket this test listens on: CUPS
// hands it each job's file as it was submitted, unfiltered.
class RawQueue {
 public:
  // An empty name_ means there is no queue, either because the server has no port or because
  // lpadmin failed. The test then skips, and the destructor removes nothing. The process id in the
  // name keeps test processes running side by side apart.
  RawQueue() {
    if (device_.Port() == 0) return;
    name_ = "SheafcastJobdocs" + std::to_string(getpid());
    const std::string add = "lpadmin -p " + name_ + " -E -v socket://" + device_.Address() + " -m raw >/dev/null 2>&1";
    if (std::system(add.c_str()) != 0) name_.clear();
  }
  ~RawQueue() {
    if (!name_.empty()) std::system(("lpadmin -x " + name_ + " >/dev/null 2>&1").c_str());
  }
  const std::string& Name() const { return name_; }
  // The jobs' bytes received whole (their connections closed), in order.
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }

 private:
  std::mutex mutex_;
  std::map<int, std::string> coming_;  // by connection
  std::vector<std::string> done_;
  std::string name_;
  // Declared last so that it is built after, and destroyed before, the mutex and buffers its
  // callbacks use. Keep it below them.
  LoopbackServer device_{[this](int c, const char* bytes, size_t n) {
                           std::lock_guard<std::mutex> lock(mutex_);
                           coming_[c].append(bytes, n);
                         },
                         [this](int c) {
                           // Only a closed connection makes a job complete. Erasing the entry lets
                           // a later connection with the same number start from an empty buffer.
                           std::lock_guard<std::mutex> lock(mutex_);
                           done_.push_back(std::move(coming_[c]));
                           coming_.erase(c);
                         }};
};

// The jobs may arrive in either order, so each is matched to its table row by its title: "Chapter
// 2" was selected first and is row 0, anything else is held against row 1. The sorted titles at
// the end catch the same job arriving twice.
TEST_F(JobDocumentsTest, AJobSentToAPrinterHoldsWhatItsFileWould) {
  RawQueue queue;
  if (queue.Name().empty()) GTEST_SKIP() << "cannot add a CUPS queue here (lpadmin)";
  const RunResult r = Run({manual, "-s", "Chapter 2", "-s", "Front matter", "--yes", "--name", "title", "--json",
                           "--printer", queue.Name()});
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json jobs = nlohmann::json::parse(r.out).at("jobs");
  ASSERT_EQ(jobs.size(), 2u);
  std::vector<std::string> received;
  // The predicate stores each snapshot in received, so after a timeout the message can still tell
  // how many jobs came.
  ASSERT_TRUE(WaitFor([&] { return (received = queue.Received()).size() == 2; }, std::chrono::seconds(60),
                      std::chrono::milliseconds(50)))
      << received.size() << " jobs reached the queue";
  std::vector<std::string> titles;
  for (size_t k = 0; k < received.size(); ++k) {
    const std::string path = scratch / ("received" + std::to_string(k) + ".pdf");
    WriteWhole(path, received[k]);
    JobFile job(path);
    EXPECT_FALSE(job.pdf.isEncrypted());
    EXPECT_TRUE(job.pdf.getRoot().getKey("/Outlines").isDictionary());
    titles.push_back(job.Title());
    const nlohmann::json& row = jobs.at(job.Title() == "Chapter 2" ? 0 : 1);
    const std::vector<std::string> labels = LabelsOf(path);
    ASSERT_EQ(labels.size(), row.at("pages").get<size_t>());
    EXPECT_EQ(labels.front(), row.at("firstLabel").get<std::string>());
    EXPECT_EQ(labels.back(), row.at("lastLabel").get<std::string>());
  }
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Chapter 2", "Front matter"}));
}

// A run on a terminal of its own (a pseudo-terminal): what it shows, and
// its exit.
class TerminalRun {
 public:
  explicit TerminalRun(const std::vector<std::string>& args, const std::string& tmp) {
    std::vector<std::string> words = {SHEAFCAST_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so the pointers are taken only once words has its
    // final size; growing it later would leave them dangling.
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    // The child gets the new terminal as its standard input, output and error; the parent keeps
    // the master side, through which it types and reads. On failure pid_ is -1 and Started() is
    // false.
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // Set in the child only, so the test process keeps its own TMPDIR.
      setenv("TMPDIR", tmp.c_str(), 1);
      execv(argv[0], argv.data());
      // Reached only if execv fails; _exit ends the child without running the exit handlers it
      // inherited from the test program.
      _exit(127);
    }
  }
  // A test that stops at a failed ASSERT can leave the program waiting at its prompt; it is killed
  // and reaped here.
  ~TerminalRun() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }

  // Reads what the terminal shows until it holds `text` (bounded).
  bool WaitToShow(const std::string& text) {
    // Searches everything shown so far, so a text split over two reads is found, but one already
    // shown matches at once. To wait for a second prompt, pass words that the first did not have.
    return WaitFor([&] { return Read(), shown_.find(text) != std::string::npos; }, std::chrono::seconds(60),
                   std::chrono::milliseconds(20));
  }
  // On Linux the master side reports the settings of the terminal the program runs on, so this
  // sees the program's own change to ECHO.
  bool EchoOff() const {
    termios t{};
    return tcgetattr(master_, &t) == 0 && !(t.c_lflag & ECHO);
  }
  void Type(const std::string& text) { ASSERT_EQ(write(master_, text.data(), text.size()), ssize_t(text.size())); }
  // Reads to the end; the exit code.
  int Finish() {
    int status = 0;
    WaitFor(
        [&] {
          // Output is drained while waiting, since a program blocked on a full terminal buffer
          // would never exit.
          Read();
          return waitpid(pid_, &status, WNOHANG) == pid_;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(20));
    waited_ = true;
    // Picks up what was written between the last read and the exit.
    Read();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Shown() const { return shown_; }

 private:
  void Read() {
    pollfd p{master_, POLLIN, 0};
    // Stops after 1 ms without output. Once the program's side is closed, poll may report a
    // hang-up without POLLIN, and testing for POLLIN keeps that from looping forever.
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      shown_.append(chunk, size_t(n));
    }
  }
  int master_ = -1;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::string shown_;
};

// A wrong password is typed first to see the prompt come again, then the right one. Neither may
// appear in what the terminal showed, which is what echoing would have caused.
TEST_F(JobDocumentsTest, OnATerminalThePasswordIsAskedForWithoutShowingIt) {
  TerminalRun run({locked, "--list"}, tmp);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitToShow("Password for " + locked + ": ")) << run.Shown();
  EXPECT_TRUE(run.EchoOff());
  run.Type("not it\n");
  ASSERT_TRUE(run.WaitToShow("Wrong password. Password for")) << run.Shown();
  run.Type("secret\n");
  EXPECT_EQ(run.Finish(), 0) << run.Shown();
  EXPECT_THAT(run.Shown(), HasSubstr("Chapter 1"));
  EXPECT_THAT(run.Shown(), Not(HasSubstr("secret")));
  EXPECT_THAT(run.Shown(), Not(HasSubstr("not it")));
  // This run does not go through FrontTest::Run, so the check for a leftover temp folder is made
  // here.
  EXPECT_EQ(NamesIn(tmp), std::vector<std::string>{});
}

}  // namespace
}  // namespace clitest
