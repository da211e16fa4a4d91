#include "front/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "front/failure.h"

namespace sheafcast {

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  CLI::App app{
      "Runs the Sheafcast plug-in on a PDF file, as the viewer would: selects bookmarks, chooses\n"
      "Extensions > &Sheafcast in the project's host under Wine, and writes each print job as a PDF\n"
      "file holding exactly its pages, or submits it to a CUPS printer.\n"
      "A file name beginning with \"-\" follows \"--\": sheafcast --yes -- -notes.pdf"};
  app.name("sheafcast");
  app.add_option("pdf", o.pdf, "the PDF file to open")->required();
  app.add_option("-s,--select", o.select,
                 "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\", as --list "
                 "shows); repeat it, in the order of the selection")
      ->type_name("BOOKMARK")
      ->allow_extra_args(false);
  app.add_flag("--list", o.list,
               "print every bookmark: its position, title, the page it leads to, and the pages it prints "
               "when selected alone; then stop");
  CLI::Option* yes = app.add_flag("--yes", o.yes, "answer the confirmation dialog with OK");
  app.add_flag("--no", o.no, "answer the confirmation dialog with Cancel")->excludes(yes);
  CLI::Option* out = app.add_option("--out", o.out, "folder for the jobs' PDF files (default: ./sheafcast-jobs)")
                         ->type_name("DIR");
  app.add_option("--printer", o.printer, "submit the jobs to this CUPS printer instead of writing files")
      ->type_name("NAME")
      ->excludes(out);
  app.add_flag("--force", o.force, "replace job files already in --out (otherwise the run stops)");
  app.add_flag("--trace", o.trace, "start a trace viewer; its lines appear as [trace] ...");
  app.add_option("--timeout", o.timeoutSeconds,
                 "end the host if it has not finished after this many seconds (0: never; default: " +
                     std::to_string(kDefaultTimeoutSeconds) + " with --yes, --no or --list, never otherwise)")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, std::cout, std::cerr);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    throw Failure(std::string(e.what()) + " (see --help)", kExitUsage);
  }
  if (o.pdf.empty()) throw Failure("the PDF file's name is empty", kExitUsage);
  if (o.out.empty()) throw Failure("--out needs a folder's name", kExitUsage);
  if (app.count("--printer") > 0 && o.printer.empty()) throw Failure("--printer needs a printer's name", kExitUsage);
  return o;
}

}  // namespace sheafcast
