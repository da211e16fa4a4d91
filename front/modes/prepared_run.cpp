#include "front/modes/prepared_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exchange/bookmark_tree.h"
#include "exchange/printable.h"
#include "front/choose/selection.h"
#include "front/host/host_command.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"
#include "front/run/password_input.h"
#include "front/run/standard_input.h"

namespace sheafcast {
namespace {

// Reading may take long on a hostile file, in a library that cannot be
// interrupted; nothing is made yet, so a signal or the deadline ends it at once.
// A password is asked for between the tries, unguarded: the terminal must
// be given back as it was. `path` is the file read, o.pdf its name in messages.
OpenedPdf OpenGuarded(const Options& o, const std::string& path, const TempFolder& temp, const SignalWatch& signals,
                      const RunDeadline& deadline) {
  return OpenProtected(
      o.pdf, o.passwordFile,
      [&](const std::string& password) {
        const ExitGuard guard(signals, deadline, temp.Path());
        return OpenPdf(path, password, o.quiet, o.pdf);
      },
      TerminalAsker(signals, deadline));
}

// "-": standard input, copied into the run's folder first.
std::string PdfPath(const Options& o, const TempFolder& temp, const SignalWatch& signals, const RunDeadline& deadline) {
  if (o.pdf != "-") return o.pdf;
  std::string copy = temp.File("standard-input.pdf");
  CopyStandardInput(copy, signals, deadline);
  return copy;
}

std::vector<int> Chosen(const Options& o, const sheafexchange::DocumentDescription& document, bool forListing) {
  try {
    return forListing ? sheafchoose::ListedBookmarks(document.bookmarks, o.selection, o.ignoreCase)
                      : sheafchoose::ChooseBookmarks(document.bookmarks, o.selection, o.ignoreCase);
  } catch (const sheafchoose::ChoiceError& e) {
    throw Failure(e.what(), kExitUsage);
  }
}

}  // namespace

PreparedRun::PreparedRun(const Options& o, RunMode mode, const SignalWatch& signals, const RunDeadline& deadline)
    : pdfPath(PdfPath(o, temp, signals, deadline)),
      opened(OpenGuarded(o, pdfPath, temp, signals, deadline)),
      deadline_(deadline),
      scripted_(mode == RunMode::List || o.Answered()) {
  signals.ThrowIfArrived();
  if (opened.description.bookmarks.empty()) throw Failure(o.pdf + ": the PDF has no bookmarks");
  sheafexchange::DocumentDescription& document = opened.description;
  const bool listing = mode == RunMode::List;
  chosen = Chosen(o, document, listing);
  // The front resolves the selection; the host is given positions, which name one bookmark each.
  if (!listing) {
    const sheafexchange::BookmarkTree tree(document.bookmarks);
    for (int i : chosen) document.select.push_back(tree.PositionOf(i));
  }
  document.title = sheafexchange::Printable(o.pdf);  // valid UTF-8 for the description, whatever the file's name
  if (!listing && !opened.printingAllowed) throw Failure(o.pdf + ": printing is not allowed for this document");

  host.document = temp.File("document.json");
  WriteFileWhole(host.document, sheafexchange::ToJson(document), Lasting::Scratch);
  MakeHostFolder();
}

PreparedRun::PreparedRun(const Options& o, const SignalWatch& signals, const RunDeadline& deadline, ForTheWindow)
    : pdfPath(PdfPath(o, temp, signals, deadline)), deadline_(deadline), scripted_(false) {
  MakeHostFolder();
}

void PreparedRun::MakeHostFolder() {
  host.jobsOut = temp.File("jobs.json");
  // The host's own temporary files (xvfb-run's, Wine's) go with ours, even when it is killed.
  hostTemp_ = temp.File("host");
  if (mkdir(hostTemp_.c_str(), 0700) != 0)
    throw Failure("cannot make " + hostTemp_ + " (" + std::strerror(errno) + ")");
}

ChildProgram PreparedRun::HostProgram() const { return HostCommand(host, hostTemp_); }

HostLimits PreparedRun::HostLimitsNow() const {
  HostLimits limits;
  if (deadline_.Passed()) throw deadline_.Exceeded();
  if (deadline_.Limited()) {
    limits.until = deadline_.At();
    limits.exceeded = deadline_.ExceededMessage();
  } else if (scripted_) {
    limits.until = std::chrono::steady_clock::now() + std::chrono::seconds(kDefaultTimeoutSeconds);
    limits.exceeded = "the host did not finish within " + std::to_string(kDefaultTimeoutSeconds) +
                      " seconds and was ended (--timeout sets the limit)";
  }
  return limits;
}

}  // namespace sheafcast
