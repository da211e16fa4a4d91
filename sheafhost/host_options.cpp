/*
 * Turns sheafhost's command line into one run. DeclareHostOptions binds the options to fields of
 * the HostOptions it is given, so that object must outlive the parse. ChooseRunKind then reads the
 * filled fields, refuses options that do not go together and picks one RunKind; the order of its
 * tests decides which option wins.
 */
#include "sheafhost/host_options.h"

#include "sheafhost/lib/program_paths.h"

namespace sheafhost {

void DeclareHostOptions(CLI::App& app, HostOptions& o) {
  // Set before the option is bound, so it stands when --module is not given.
  o.module = BesideThisProgram("Sheafcast.api");
  app.add_option("--module", o.module, "the plug-in module to load");
  app.add_option(sheafexchange::kHostDocument, o.document,
                 "document description (JSON) to open as the active document");
  app.add_option("--title", o.title, "the document's name, as reports show it (default: the --document path)");
  // A vector option would otherwise take several values after one --select. With extra arguments
  // off, each --select takes one, and repeats append in order.
  app.add_option("--select", o.selection,
                 "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\"); repeat in order")
      ->allow_extra_args(false);
  app.add_flag("--list", o.list, "print the document's bookmarks with their positions and pages, and stop");
  auto* yesFlag = app.add_flag(sheafexchange::kHostYes, o.yes, "answer the confirmation dialog with OK");
  // CLI11 refuses --yes with --no while parsing, so ChooseRunKind has no test for the pair.
  app.add_flag(sheafexchange::kHostNo, o.no, "answer the confirmation dialog with Cancel")->excludes(yesFlag);
  app.add_flag("--about", o.about, "choose the About item too");
  app.add_flag(sheafexchange::kHostTrace, o.trace, "start a trace viewer for the run");
  app.add_flag("--loading-only", o.loadingOnly, "load the module, report, and stop");
  app.add_flag("--verbose", o.verbose, "also print every host call the module made");
  app.add_option(sheafexchange::kHostJobsOut, o.jobsOut, "write the submitted print jobs to this file (JSON)");
  app.add_flag(sheafexchange::kHostNoJobsTable, o.noJobsTable, "leave out the table of jobs (a caller prints its own)");
  app.add_flag(sheafexchange::kHostAlone, o.alone,
               "instead of the selection, print each bookmark selected alone (dialog answered OK) and write the "
               "pages of each to --jobs-out as \"alone\"");
  app.add_option(sheafexchange::kHostAlert, o.alert,
                 "only show the window's alert box with this text (UTF-8) and stop: a refusal for a person");
  sheafwindow::AddWindowModeOptions(app, o.windowMode);
}

RunKind ChooseRunKind(const HostOptions& o) {
  // Tested first, so with an alert text the other options are not even checked for conflicts.
  if (!o.alert.empty()) return RunKind::Alert;
  // Comes before the --list test: --alone without its two companions is refused even when --list
  // is given.
  if (o.alone && (o.document.empty() || o.jobsOut.empty())) throw Refusal("--alone needs --document and --jobs-out");
  if (o.list) {
    if (o.document.empty()) throw Refusal("--list needs --document");
    return RunKind::List;
  }
  if (o.windowMode.window) {
    if (o.Scripted() || o.about || o.loadingOnly)
      throw Refusal("--window is for a person: not with --yes, --no, --alone, --about or --loading-only");
    if (!o.windowMode.open.empty() && !o.document.empty()) throw Refusal("--open is for a window without --document");
    return RunKind::Window;
  }
  if (o.loadingOnly) return RunKind::LoadingOnly;
  return o.alone ? RunKind::Alone : RunKind::Command;
}

}  // namespace sheafhost
