// The documents the viewer window shows, on the front's side
// (exchange/open_document.h): each PDF read as the window asks for it, its
// password asked of the window, its description written for the host, and
// the run's opened PDF, page pictures and job delivery moved to it. A file
// that cannot be read changes nothing: the window says why.
#pragma once

#include <optional>
#include <string>

#include "exchange/open_document.h"
#include "front/deliver/job_delivery.h"
#include "front/modes/prepared_run.h"
#include "front/options/options.h"
#include "front/run/forget_password.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"
#include "front/window/page_renderer.h"
#include "front/window/recent_files.h"

namespace sheafcast {

class WindowDocuments {
 public:
  // shown: the run's options, whose `pdf` is kept the file shown (the
  // delivery names its jobs after it).
  WindowDocuments(Options& shown, PreparedRun& run, const SignalWatch& signals, const RunDeadline& deadline);

  // The file of the command line, before the host starts: run.host.open
  // names it, and the window asks for it as its first request once it shows
  // (with the file's name in its title and "Opening..." in its status bar).
  void OpenFirst(const std::string& passwordFile);

  // What serves the document shown, once made; writes the recent files for the window.
  void Serve(const std::string& pagesDir, PageRenderer& renderer, JobDelivery& delivery);

  // Reads the command line's file, once served, while the host starts;
  // whether it opened (run.opened holds it), else it needs a password or
  // was refused.
  bool ReadFirst();
  // Answers the window's first request with it, before that request comes.
  void AnswerFirst();

  // Whether no document was ever shown (the command line's refused, and no other opened).
  bool NoneShown() const { return documents_ == 0; }

  // Answers an "open" or "password" line; false for a line that is neither.
  bool Answer(const std::string& line);

 private:
  struct Read {
    Read() = default;
    Read(Read&&) = default;
    Read& operator=(Read&&) = default;
    sheafexchange::OpenAnswer answer;
    std::optional<OpenedPdf> pdf;
    std::string password;  // what opened it (empty: none), for its pages' pictures
    ~Read() { ForgetPassword(password); }
  };
  Read ReadFile(const std::string& path, const std::string& passwordFile, const std::optional<std::string>& password);
  std::string ShownName(const std::string& path) const;
  // The document read is the one shown from now on; answers its description file.
  std::string Take(const std::string& path, Read& read);
  void Reply(int number, const sheafexchange::OpenAnswer& answer);
  void WriteRecentFiles();

  Options& shown_;
  PreparedRun& run_;
  const SignalWatch& signals_;
  const RunDeadline& deadline_;
  const std::string firstPath_;  // the command line's file, as read (a copy for "-")
  std::string pagesDir_;
  PageRenderer* renderer_ = nullptr;
  JobDelivery* delivery_ = nullptr;
  RecentFiles recent_;
  std::string shownPassword_;  // what opened the document shown, until the renderer has it
  std::string awaiting_;       // the file whose password the window is asked for
  int awaitingNumber_ = 0;
  int documents_ = 0;
  std::string passwordFile_;               // the command line's, for its file
  sheafexchange::OpenAnswer firstAnswer_;  // the command line's file, read
  bool firstAnswered_ = false;             // the first request answered before it came, its line not seen yet
};

}  // namespace sheafcast
