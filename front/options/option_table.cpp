/*
 * Holds the option rows as one constant table and gives two ways to reach them: walking the array
 * up to kOptionRowCount, or asking RowOf for a single OptionId. Nothing is parsed here.
 * ParseOptions walks the rows to register them with CLI11, and after parsing calls RowOf for the
 * spelling of options whose presence it has to check. A row's names are thus both what the parser
 * accepts and the key it counts by. The two macros serve the --printer row, whose manual text
 * quotes a number defined in the header.
 */
#include "front/options/option_table.h"

#include <stdexcept>

// Makes a string literal of its argument exactly as spelled, because # keeps a macro argument from
// being expanded. Given SHEAFCAST_CUPS_REQUEST_SECONDS directly, it would yield that name in
// quotes and not the number, so it is meant to be reached through SHEAFCAST_STRING.
#define SHEAFCAST_STRING_OF(x) #x
// The extra step lets the argument expand before it is quoted: SHEAFCAST_CUPS_REQUEST_SECONDS
// becomes 10, then "10". In the --printer row that literal stands between two raw strings, and the
// compiler joins the three neighbours into one, so the manual reads "waits 10 seconds". The macro
// has to stay a bare number: defined as (10) or 5 * 2 it would still work in the constant, but the
// manual would show it in that form.
#define SHEAFCAST_STRING(x) SHEAFCAST_STRING_OF(x)

namespace sheafcast {

using C = Completion;
using M = ManualSection;

// Fields are given by position, in OptionRow's order. An empty value marks a flag; the parser
// gives a type name and the limit of one argument per appearance only to rows with a value.
// Choices are split at spaces, so no choice can contain one. M::Selection is more than a manual
// heading: the parser makes a selection step of each such row but --ignore-case, and takes one it
// has no kind for as --all. The defaults of --out and --name are copied into the parser's
// variables, so they must be real values; that of --timeout is prose for the help.
const OptionRow kOptionRows[] = {
    {OptionId::Select, "-s,--select", "BOOKMARK",
     "a selected bookmark, by title path (\"Part II/Chapter 3\") or position (\"2.3\", as --list shows); repeat it, "
     "in the order of the selection",
     "", "", C::Nothing, M::Selection,
     R"(The bookmark named by its title path, level by level
.RB ( "\(dqPart II/Chapter 3\(dq" ),
or by its position, numbered from 1 at each level as
.B \-\-list
shows it
.RB ( 2.3 ).
A title holding a
.BR / ,
or one that several bookmarks share, is selected by its position. Repeat the
option for more bookmarks.)"},
    {OptionId::Level, "--level", "N", "select every bookmark at this depth (1: the top level)", "", "", C::Levels,
     M::Selection,
     R"(Every bookmark at depth
.IR N ;
1 is the top level.)"},
    {OptionId::Match, "--match", "REGEX",
     "select every bookmark whose title matches this regular expression (ECMAScript syntax, matched as characters, "
     "in linear time, anywhere in the title unless anchored; no backreferences or lookaround)",
     "", "", C::Nothing, M::Selection,
     R"(Every bookmark whose title matches the regular expression (ECMAScript syntax),
anywhere in the title unless anchored with
.B ^
and
.BR $ .
Titles and the expression are matched as characters, not bytes:
.B .\&
matches one character, such as
.B \(:U
or
.BR \[u0416] ;
.BR \ew ,
.B \ed
and
.B [[:alpha:]]
follow Unicode's classes. Whole titles are matched, in time linear in their
length whatever the expression (RE2), so no expression can hold the run up;
what only a backtracking matcher can do, backreferences
.RB ( \e1 )
and lookaround
.RB ( (?=\&...) ,
.BR (?!\&...) ,
.BR (?<=\&...) ,
.BR (?<!\&...) ),
is refused.)"},
    {OptionId::IgnoreCase, "--ignore-case", "", "--match ignores case, beyond ASCII too", "", "", C::Nothing,
     M::Selection,
     R"(.B \-\-match
(and only it: without one the option is refused) ignores case, beyond ASCII too (\(lqвведение\(rq matches
\(lqВведение\(rq), one letter for one letter:
.B \(ss
does not match
.BR SS .)"},
    {OptionId::All, "--all", "", "select every bookmark, in document order", "", "", C::Nothing, M::Selection,
     R"(Every bookmark, in document order.)"},
    {OptionId::List, "--list", "",
     "print every bookmark (with selection options: those they select): its position, title, the page it leads "
     "to, and the pages it prints when selected alone; then stop",
     "", "", C::Nothing, M::Options,
     R"(Print every bookmark (or, with selection options, those they select, in
document order; the first line then says how many are shown): its position,
the page it leads to or how it moves the view, the pages it prints when
selected alone, and its title indented by level; then stop.)"},
    {OptionId::Json, "--json", "", "print the listing or the job summary as one JSON document on standard output", "",
     "", C::Nothing, M::Options,
     R"(Print the listing, or the summary of the jobs, as one JSON document on
standard output instead of text; nothing else is written there. See
.BR "JSON OUTPUT" .)"},
    {OptionId::Yes, "--yes", "", "answer the confirmation dialog with OK", "", "", C::Nothing, M::Options,
     R"(Answer the confirmation dialog with OK, for scripted use. Without
.B \-\-yes
or
.B \-\-no
the dialog appears on the display and waits for an answer.)"},
    {OptionId::No, "--no", "", "answer the confirmation dialog with Cancel", "", "", C::Nothing, M::Options,
     R"(Answer the confirmation dialog with Cancel, for scripted use.)"},
    {OptionId::DryRun, "--dry-run", "", "run the plug-in and show the jobs it submits, but write and submit nothing",
     "", "", C::Nothing, M::Options,
     R"(Run the plug-in (the dialog answered as
.B \-\-yes
or
.B \-\-no
say, or by you) and show the jobs it submits, with the files they would be
written to, but write and submit nothing: no output folder is made, no lock
taken. A job file already in the folder is still refused without
.BR \-\-force ,
and with
.B \-\-printer
the printer must exist; the summary then shows each job's title.)"},
    {OptionId::Out, "--out", "DIR", "folder for the jobs' PDF files", "sheafcast-jobs", "", C::Folders, M::Options,
     R"(The folder for the jobs' PDF files.
The files are written under temporary names, each written out to the disk,
and renamed only when every job is written.)"},
    {OptionId::Name, "--name", "HOW",
     "name the jobs' files after their pages (<name>-job001-pages1-12.pdf) or after the bookmark that produced each "
     "(001-<title>.pdf); with --printer, pages names each job after its pages instead of its bookmark",
     "pages", "pages title", C::Choices, M::Options,
     R"(.B pages
names each job's file after its pages,
.IB name \-job001\-pages1\-12.pdf\c
\&.
.B title
names it after the bookmark that produced it,
.IB n \- title .pdf
(\c
.I n
the job number, with as many digits as the job count needs, three at least):
the title is made fit for any file system the files may be copied to:
.B / \e < > : \(dq | ? *
become
.BR _ ,
control characters become spaces, trailing dots and spaces go, a device name
such as
.B CON
or
.B LPT1
gets a
.B _
after it, and the title is cut to 100 bytes. An empty title is
.BR untitled .)"},
    {OptionId::Printer, "--printer", "NAME", "submit the jobs to this CUPS printer instead of writing files", "", "",
     C::Printers, M::Options,
     R"(Submit the jobs to this CUPS printer, through libcups, instead of writing
files: each job a PDF file of its own holding only its pages, named after
its bookmark,
.IB name " " n ": " title
(with
.BR "\-\-name pages" ,
after its pages,
.IB name " " n ": pages " a\-b\c
\&). Before anything is asked or sent (also with
.BR \-\-dry\-run ),
a queue that is missing, stopped or not accepting jobs stops the run with
one line and CUPS's reason. Each request to the CUPS server waits )" SHEAFCAST_STRING(
         SHEAFCAST_CUPS_REQUEST_SECONDS) R"( seconds
at most for its answer (with
.BR \-\-timeout ,
until the run's limit); a server that does not answer is an error. A run
that fails half way cancels the jobs it had submitted, and its line names
them and says what became of them.)"},
    {OptionId::Copies, "--copies", "N", "with --printer: print each job N times", "1", "", C::Nothing, M::Options,
     R"(With
.BR \-\-printer :
each job is printed
.I N
times (1 to 9999), as
.B lp \-n
does. The printer must take that many copies; it is asked before the dialog.)"},
    {OptionId::PrinterOption, "-o,--option", "NAME=VALUE",
     "with --printer: job options for CUPS, as lp -o takes them (sides=two-sided-long-edge, media=A4, landscape); "
     "repeat it",
     "", "", C::Nothing, M::Options,
     R"(With
.BR \-\-printer :
job options passed to CUPS with every job, read as
.B lp \-o
reads them: NAME=VALUE, several in one argument, a bare word such as
.B landscape
or
.B fit\-to\-page
(NAME=true;
.BI no NAME
is NAME=false). For instance
.BR sides=two\-sided\-long\-edge ,
.B media=A4
(a paper's common name, a PWG name such as
.BR iso_a4_210x297mm ,
or a PPD's),
.BR print\-color\-mode=monochrome ,
.BR number\-up=2 ,
.BR job\-priority=80 ,
or an option of the queue's PPD as
.B lpoptions \-l
lists it
.RB ( ColorModel=Gray ).
Repeat the option for more. Before the dialog each one is checked as CUPS
takes it: IPP keywords without regard to case, numbers against the
printer's ranges, PPD options against the PPD; one the printer does not take
stops the run with one line naming it and the values it takes.)"},
    {OptionId::ListPrinters, "--list-printers", "",
     "list the CUPS printers with their state, default job options and PPD options, then stop (no PDF file needed)", "",
     "", C::Nothing, M::Options,
     R"(List the CUPS printers, the default one marked, each with its state (idle,
printing, stopped, not accepting jobs) and CUPS's reason, its default job
options (copies, media, sides, colour, pages per sheet, as
.B \-o
takes them) and its PPD's options as
.B lpoptions \-l
lists them; then stop. No PDF file is needed. With
.BR \-\-json ,
one JSON document.)"},
    {OptionId::Force, "--force", "", "replace job files already in --out (otherwise the run stops)", "", "", C::Nothing,
     M::Options,
     R"(Replace job files already in the output folder; otherwise the run stops before
writing anything.)"},
    {OptionId::NoBookmarks, "--no-bookmarks", "", "leave the bookmarks out of the jobs' files", "", "", C::Nothing,
     M::Options,
     R"(Leave the bookmarks out of the jobs' files, for jobs that are only printed.
Otherwise each job keeps the bookmarks that lead to its pages: the one it was
made from with those under it, and any other whose page lies in the job, in
the document's order and nesting, each leading to the job's own page.)"},
    {OptionId::Decrypt, "--decrypt", "",
     "write the jobs' files unencrypted, without the document's permissions and passwords", "", "", C::Nothing,
     M::Options,
     R"(Write the jobs' files unencrypted. Otherwise a job of an encrypted document
is encrypted as the document is, with the same method, permissions and
passwords. Jobs sent to a printer are always written unencrypted, for the
spooler to read.)"},
    {OptionId::PasswordFile, "--password-file", "FILE",
     "read the password of an encrypted PDF from the first line of FILE", "", "", C::Files, M::Options,
     R"(Open an encrypted PDF with the password on the first line of
.I FILE
(its user or owner password). Without it, a file that needs a password is
asked for one on the terminal, which does not show what is typed; with no
terminal the run stops. The password is never taken from the command line,
where other users could read it.)"},
    {OptionId::Trace, "--trace", "", "start a trace viewer; its lines appear as [trace] ...", "", "", C::Nothing,
     M::Options,
     R"(Start a trace viewer for the run; the plug-in's trace lines appear as
.BR "[trace] ..." .)"},
    {OptionId::Timeout, "--timeout", "SECONDS",
     "end the run if it has not finished after this many seconds: reading, the host, writing (0: never)",
     std::to_string(kDefaultTimeoutSeconds) + " with --yes, --no or --list, never otherwise", "", C::Nothing,
     M::Options,
     R"(End the run if it has not finished after this many seconds, whatever it is
doing: reading the file, waiting for the host, writing the jobs. 0 waits
without end; a whole number from 0 to 86400.)"},
    {OptionId::Quiet, "-q,--quiet", "", "print only the results (the listing, the jobs) and errors", "", "", C::Nothing,
     M::Options,
     R"(Print only the results (the listing, the table or JSON document of the
jobs) and errors: not the host's lines, warnings about the file, the progress
line, or the note that Wine is being prepared for the first time.)"},
    {OptionId::Version, "--version", "",
     "print the versions of the program, its host and module, and the libraries it runs on; then stop", "", "",
     C::Nothing, M::Options,
     R"(Print the program's version, the versions of the host program and the
module it runs (from their version blocks) and where they are installed, and
the versions of libqpdf, libcups, RE2 and Wine; then stop. No PDF file is needed.)"},
    {OptionId::Help, "-h,--help", "", "print the options and stop", "", "", C::Nothing, M::Options,
     R"(Print the options and stop.)"},
};

// The array's size over one row's size, so an added row is counted without further change. Other
// files need this number because the header declares the array without a bound, which rules out
// sizeof and a range-based for there. It is a compile-time constant, whereas the rows hold
// std::string and are constructed at start-up: a static initialiser in another file could see the
// right count and rows not yet built. Read the table only once main has begun.
const size_t kOptionRowCount = sizeof kOptionRows / sizeof kOptionRows[0];

// Searches from the top and returns the first row with the id, so the rows need not follow the
// enum's order, but a second row with the same id would never be found. The reference points into
// the table itself and stays good for the whole run. ParseOptions passes the names of some rows
// whole to CLI11's count, which looks up one name: those rows need a single spelling such as
// "--json", not a list such as "-q,--quiet".
const OptionRow& RowOf(OptionId id) {
  for (const OptionRow& row : kOptionRows)
    if (row.id == id) return row;
  // Reached only when an OptionId has no row, a mistake in the table and not on the command line,
  // hence a logic_error and not the Failure used for usage errors. The compiler does not notice a
  // missing row; it shows when somebody asks for it. Without the --name row, for example, a run
  // that gets past app.parse would end here, since ParseOptions looks that row up whatever was
  // typed. The call stands outside its try block, so the exception goes on to its caller.
  throw std::logic_error("an option without a row");
}

}  // namespace sheafcast
