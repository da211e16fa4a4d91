/*
 * Turns argv into an Options value with CLI11, in three stages. Options and their help are
 * registered first, most of them bound straight to a field, while the selection options fill local
 * vectors. After app.parse, a walk over the parse order merges the selection options into one list
 * of steps. The checks at the end need the parsed values, so they come last. Whatever the command
 * line gets wrong leaves as a Failure with kExitUsage.
 */
#include "front/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "front/failure.h"

namespace sheafcast {

using sheafchoose::SelectionStep;

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  CLI::App app{
      "Runs the Sheafcast plug-in on a PDF file, as the viewer would: selects bookmarks, chooses\n"
      "Extensions > &Sheafcast in the project's host under Wine, and writes each print job as a PDF\n"
      "file holding exactly its pages, or submits it to a CUPS printer.\n"
      "The selection options add to the selection in the order given (each one's bookmarks in\n"
      "document order; a bookmark selected again keeps its first place).\n"
      "A file name beginning with \"-\" follows \"--\": sheafcast --yes -- -notes.pdf"};
  app.name("sheafcast");
  // required() refuses a missing name only; an empty argument ("") counts as given, which is why
  // o.pdf is tested again after parsing.
  app.add_option("pdf", o.pdf, "the PDF file to open")->required();
  // The values are read back from the parse order below, so that the
  // options' order on the command line is the selection's.
  std::vector<std::string> selectors, levels, patterns;
  // Bound to a vector, the option would go on taking the words after its value. With extra
  // arguments off, `-s A notes.pdf` takes A and leaves notes.pdf for the pdf argument.
  CLI::Option* select =
      app.add_option("-s,--select", selectors,
                     "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\", as --list "
                     "shows); repeat it, in the order of the selection")
          ->type_name("BOOKMARK")
          ->allow_extra_args(false);
  CLI::Option* level = app.add_option("--level", levels, "select every bookmark at this depth (1: the top level)")
                           ->type_name("N")
                           ->allow_extra_args(false);
  CLI::Option* match =
      app.add_option("--match", patterns,
                     "select every bookmark whose title matches this regular expression (ECMAScript, matched as "
                     "characters, anywhere in the title unless anchored)")
          ->type_name("REGEX")
          ->allow_extra_args(false);
  app.add_flag("--ignore-case", o.ignoreCase, "--match ignores case, beyond ASCII too");
  CLI::Option* all = app.add_flag("--all", "select every bookmark, in document order");
  app.add_flag("--list", o.list,
               "print every bookmark (with selection options: those they select): its position, title, the page it "
               "leads to, and the pages it prints when selected alone; then stop");
  app.add_flag("--json", o.json,
               "print the listing or the job summary as one JSON document on standard output (the host's lines go "
               "to standard error)");
  CLI::Option* yes = app.add_flag("--yes", o.yes, "answer the confirmation dialog with OK");
  app.add_flag("--no", o.no, "answer the confirmation dialog with Cancel")->excludes(yes);
  app.add_flag("--dry-run", o.dryRun,
               "run the plug-in and show the jobs it submits, but write and submit nothing");
  CLI::Option* out = app.add_option("--out", o.out, "folder for the jobs' PDF files (default: ./sheafcast-jobs)")
                         ->type_name("DIR");
  std::string naming = "pages";
  app.add_option("--name", naming,
                 "name the jobs' files after their pages (<name>-job001-pages1-12.pdf, the default) or after the "
                 "bookmark that produced each (001-<title>.pdf; with --printer, the job's title carries it)")
      ->type_name("HOW")
      ->check(CLI::IsMember({"pages", "title"}));
  // The exclusion looks at options typed on the command line, so the default folder in o.out does
  // not clash with --printer.
  app.add_option("--printer", o.printer, "submit the jobs to this CUPS printer instead of writing files")
      ->type_name("NAME")
      ->excludes(out);
  app.add_flag("--force", o.force, "replace job files already in --out (otherwise the run stops)");
  app.add_flag("--trace", o.trace, "start a trace viewer; its lines appear as [trace] ...");
  // Bound to an optional, so that a run without --timeout stays apart from `--timeout 0`, which
  // asks for no limit.
  app.add_option("--timeout", o.timeoutSeconds,
                 "end the host if it has not finished after this many seconds (0: never; default: " +
                     std::to_string(kDefaultTimeoutSeconds) + " with --yes, --no or --list, never otherwise)")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CallForHelp derives from ParseError, so this handler has to stay ahead of the next one;
    // otherwise --help would end as a usage failure.
    app.exit(e, std::cout, std::cerr);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    throw Failure(std::string(e.what()) + " (see --help)", kExitUsage);
  }
  // One entry per value given, in the command line's order.
  const std::map<const CLI::Option*, SelectionStep::Kind> kinds = {
      {select, SelectionStep::Select}, {level, SelectionStep::Level}, {match, SelectionStep::Match},
      {all, SelectionStep::All}};
  std::map<const CLI::Option*, size_t> taken;
  // Each kind of option has its own counter in `taken`. For `-s A --level 2 -s B` the order is
  // select, level, select, the counters give 0, 0, 1, and the steps become A, 2, B. Options
  // outside `kinds`, the file name among them, are passed over.
  for (const CLI::Option* given : app.parse_order()) {
    const auto kind = kinds.find(given);
    if (kind == kinds.end()) continue;
    const size_t k = taken[given]++;
    SelectionStep step{kind->second, ""};
    // --all is a flag with nothing to read back, so its step keeps an empty value.
    if (kind->second != SelectionStep::All) step.value = given->results().at(k);
    o.selection.push_back(step);
  }
  o.naming = naming == "title" ? JobNaming::Title : JobNaming::Pages;
  if (o.pdf.empty()) throw Failure("the PDF file's name is empty", kExitUsage);
  if (o.out.empty()) throw Failure("--out needs a folder's name", kExitUsage);
  // An empty o.printer means writing files, so `--printer ""` has to be caught by its count, or
  // the run would quietly write to the folder.
  if (app.count("--printer") > 0 && o.printer.empty()) throw Failure("--printer needs a printer's name", kExitUsage);
  if (o.ignoreCase && patterns.empty()) throw Failure("--ignore-case applies to --match, and there is none", kExitUsage);
  return o;
}

}  // namespace sheafcast
