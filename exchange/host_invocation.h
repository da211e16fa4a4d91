// One run of the project's host (sheafhost.exe) as the front starts it,
// stated once: the front makes the argument list from a HostInvocation, the
// host declares its options with the same names, and both read its exit
// codes and its line prefix from here.
//
// A path is given in one of two forms, each argument always in the same one:
// Linux ("/tmp/sheafcast-x/document.json"), which the host, under Wine, opens
// through drive Z: (the Linux root) as it is; or Windows
// ("Z:\tmp\sheafcast-x\pages"), for a path the host joins names onto with
// "\" or hands to the module. The front converts with front/host/wine_paths.h.
//
//   --document FILE    Linux path: the document description to open (document_description.h)
//   --jobs-out FILE    Linux path: where the job report goes (in the window, numbered per command)
//   --yes | --no       the dialog's answer; neither: a person answers it
//   --alone            each bookmark selected alone, its pages reported as "alone"
//   --window           the viewer window, for a person (job_lines.h, page_pictures.h)
//   --pages-dir DIR    Windows path, with --window: the folder of page pictures
//   --jobs-where TEXT  with --window: where the jobs go, as its status bar says (not a path)
//   --printers FILE    Windows path, with --window: what File > Print Setup... offers (print_setup.h)
//   --delivery-answers with --window: the front answers as it writes each command's jobs (delivery_answers.h)
//   --view-only TEXT   with --window and --document: the document is for viewing only, and why
//   --open FILE        Linux path, with --window and no --document: the window asks the front
//                      for the file once it shows, as File > Open... does (open_document.h)
//   --trace            a trace viewer for the run (in the window, its trace pane)
//   --no-jobs-table    no table of jobs on standard output (the front prints its own)
//   --alert TEXT       only the window's alert box with TEXT (UTF-8), for a
//                      person who started the window: a refusal before it showed
#pragma once

#include <string>
#include <vector>

namespace sheafexchange {

// How the host ends. Anything else (a signal, Wine's own failure) is the
// host's failure too.
constexpr int kHostExitSuccess = 0;
constexpr int kHostExitFailure = 1;  // the module or the run failed
constexpr int kHostExitUsage = 2;    // it refused its command line or its input
// The host's one line on standard error when it fails: the prefix, then why.
constexpr char kHostLinePrefix[] = "sheafhost: ";
// A note of the Wine launcher (scripts/with_wine.sh) for the person, on its
// standard error ("sheafcast: preparing Wine in ..."): the front passes such
// lines on as they come.
constexpr char kLauncherNotePrefix[] = "sheafcast: ";

constexpr char kHostDocument[] = "--document";
constexpr char kHostJobsOut[] = "--jobs-out";
constexpr char kHostYes[] = "--yes";
constexpr char kHostNo[] = "--no";
constexpr char kHostAlone[] = "--alone";
constexpr char kHostWindow[] = "--window";
constexpr char kHostPagesDir[] = "--pages-dir";
constexpr char kHostJobsWhere[] = "--jobs-where";
constexpr char kHostPrinters[] = "--printers";
constexpr char kHostDeliveryAnswers[] = "--delivery-answers";
constexpr char kHostViewOnly[] = "--view-only";
constexpr char kHostOpen[] = "--open";
constexpr char kHostTrace[] = "--trace";
constexpr char kHostNoJobsTable[] = "--no-jobs-table";
constexpr char kHostAlert[] = "--alert";

enum class HostMode {
  Command,  // one print command: the dialog answered by `answer`, or by a person
  Alone,    // each bookmark alone, answered OK (for the listing)
  Window,   // the viewer window, for a person
  Alert,    // the window's alert box alone, with `alert`
};

enum class HostAnswer { Person, Yes, No };

struct HostInvocation {
  HostMode mode = HostMode::Command;
  std::string document;  // the description file (a Linux path)
  std::string jobsOut;   // the job report file (a Linux path)
  HostAnswer answer = HostAnswer::Person;
  bool trace = false;
  bool jobsTable = false;        // the front prints its own
  std::string pagesDir;          // Window only: as the host sees it (a Windows path)
  std::string jobsTarget;        // Window only
  std::string printers;          // Window only: the printers file (a Windows path)
  bool deliveryAnswers = false;  // Window only: the front answers as it writes (delivery_answers.h)
  std::string viewOnly;          // Window only: why the document may only be viewed; empty: it prints
  std::string open;              // Window only, without a document: the file the window asks for (a Linux path)
  std::string alert;             // Alert only: the text, UTF-8

  std::vector<std::string> Arguments() const {
    std::vector<std::string> args;
    if (!document.empty()) args.insert(args.end(), {kHostDocument, document});
    if (!jobsOut.empty()) args.insert(args.end(), {kHostJobsOut, jobsOut});
    if (!jobsTable) args.push_back(kHostNoJobsTable);
    switch (mode) {
      case HostMode::Command:
        if (answer == HostAnswer::Yes) args.push_back(kHostYes);
        if (answer == HostAnswer::No) args.push_back(kHostNo);
        break;
      case HostMode::Alone: args.insert(args.end(), {kHostAlone, kHostYes}); break;
      case HostMode::Window:
        args.push_back(kHostWindow);
        if (!pagesDir.empty()) args.insert(args.end(), {kHostPagesDir, pagesDir});
        if (!jobsTarget.empty()) args.insert(args.end(), {kHostJobsWhere, jobsTarget});
        if (!printers.empty()) args.insert(args.end(), {kHostPrinters, printers});
        if (deliveryAnswers) args.push_back(kHostDeliveryAnswers);
        if (!viewOnly.empty()) args.insert(args.end(), {kHostViewOnly, viewOnly});
        if (!open.empty()) args.insert(args.end(), {kHostOpen, open});
        break;
      case HostMode::Alert: args.insert(args.end(), {kHostAlert, alert}); break;
    }
    if (trace) args.push_back(kHostTrace);
    return args;
  }
};

}  // namespace sheafexchange
