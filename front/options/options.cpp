/*
 * Builds the CLI11 parser from the option table and turns what was typed into an Options value. A
 * loop registers each row, its switch tying the id to a field or a local variable. After app.parse
 * the selection values are merged in typed order, and the texts of --timeout, --copies and -o go
 * through the helpers above ParseOptions, which throw Failure for what they cannot take. --version
 * and --list-printers return early, so the checks further down, a PDF file being given among them,
 * apply only to the other runs.
 */
#include "front/options/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include <cups/cups.h>

#include "exchange/printable.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

using sheafchoose::SelectionStep;

constexpr int kMaxTimeoutSeconds = 86400;

std::string HelpOf(const OptionRow& row) {
  return row.defaultValue.empty() ? row.help : std::string(row.help) + " (default: " + row.defaultValue + ")";
}

// The length and digit tests come before std::stoi, which therefore sees at most 999999 and cannot
// overflow. "86400" passes, "86401" falls at the second test, "-5" and "1.5" at the digits.
// Leading zeros are accepted within six characters: "000030" is 30.
int TimeoutSeconds(const std::string& text) {
  const std::string range = "--timeout " + text + ": give a whole number of seconds from 0 (no limit) to " +
                            std::to_string(kMaxTimeoutSeconds);
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    throw Failure(range, kExitUsage);
  const int seconds = std::stoi(text);
  if (seconds > kMaxTimeoutSeconds) throw Failure(range, kExitUsage);
  return seconds;
}

// Four digits reach 9999 at most, which is kMaxCopies, so no upper test follows the conversion; a
// different kMaxCopies would need one, or another length here. "0" and "0000" get through the
// first test and are refused by the second.
int Copies(const std::string& text) {
  const std::string range = "--copies " + text + ": give a whole number from 1 to " + std::to_string(kMaxCopies);
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    throw Failure(range, kExitUsage);
  const int copies = std::stoi(text);
  if (copies < 1) throw Failure(range, kExitUsage);
  return copies;
}

// Each -o as lp reads it (cupsParseOptions); a name given again keeps its
// first place and takes the last value.
std::vector<std::pair<std::string, std::string>> PrinterOptions(const std::vector<std::string>& given) {
  std::vector<std::pair<std::string, std::string>> options;
  for (const std::string& g : given) {
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(g.c_str(), 0, &parsed);
    std::vector<std::pair<std::string, std::string>> these;
    these.reserve(count > 0 ? size_t(count) : 0);
    for (int i = 0; i < count; ++i) these.emplace_back(parsed[i].name, parsed[i].value);
    // The pairs have been copied into strings by now, so CUPS's array is released before the
    // checks below can throw.
    cupsFreeOptions(count, parsed);
    // The npos test has to come before the indexing, which uses the same position. An argument
    // such as " =A4" is refused for having no name before the sign.
    if (these.empty() || g.find_first_not_of(" \t") == std::string::npos || g[g.find_first_not_of(" \t")] == '=')
      throw Failure("-o " + sheafexchange::Quoted(g) + ": give a job option as NAME=VALUE (sides=two-sided-long-edge)",
                    kExitUsage);
    for (const auto& entry : these) {
      // Named, not bound: a C++17 lambda cannot capture a structured binding.
      const std::string& name = entry.first;
      const std::string& value = entry.second;
      // The count has one source, o.copies, which is range-checked; a copies entry among the job
      // options would get past that check.
      if (name == "copies") throw Failure("-o copies=" + sheafexchange::Quoted(value) + ": use --copies", kExitUsage);
      auto same = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
      if (same != options.end()) same->second = value;
      else options.emplace_back(name, value);
    }
  }
  return options;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  CLI::App app{
      "Runs the Sheafcast plug-in on a PDF file, as the viewer would: selects bookmarks, chooses\n"
      "Extensions > &Sheafcast in the project's host under Wine, and writes each print job as a PDF\n"
      "file holding exactly its pages, or submits it to a CUPS printer.\n"
      "The selection options add to the selection in the order given (each one's bookmarks in\n"
      "document order; a bookmark selected again keeps its first place).\n"
      "A file name beginning with \"-\" follows \"--\": sheafcast --yes -- -notes.pdf;\n"
      "\"-\" alone reads the PDF from standard input: sheafcast --list - < manual.pdf"};
  app.name("sheafcast");
  app.set_help_flag();
  // Not marked required, because --version and --list-printers run without a file; the count is
  // tested after both have returned.
  CLI::Option* pdf = app.add_option("pdf", o.pdf, "the PDF file to open (-: read it from standard input)");
  // The selection's values are read back from the parse order below, so that
  // the options' order on the command line is the selection's.
  std::vector<std::string> selectors, levels, patterns;
  std::string naming, timeout, copies;
  std::vector<std::string> printerOptions;
  std::map<const CLI::Option*, SelectionStep::Kind> selectionKinds;
  // Only the loop sets these, and they are used after it without a null test, so the table must
  // keep the rows of --yes, --no, --out and --printer.
  CLI::Option *yes = nullptr, *no = nullptr, *out = nullptr, *printer = nullptr;
  for (size_t r = 0; r < kOptionRowCount; ++r) {
    const OptionRow& row = kOptionRows[r];
    const std::string help = HelpOf(row);
    CLI::Option* added = nullptr;
    // A new OptionId needs a case here: without one `added` stays null, and it is dereferenced
    // below for a row with a value or choices.
    switch (row.id) {
      case OptionId::Select: added = app.add_option(row.names, selectors, help); break;
      case OptionId::Level: added = app.add_option(row.names, levels, help); break;
      case OptionId::Match: added = app.add_option(row.names, patterns, help); break;
      case OptionId::IgnoreCase: added = app.add_flag(row.names, o.ignoreCase, help); break;
      case OptionId::All: added = app.add_flag(row.names, help); break;
      case OptionId::List: added = app.add_flag(row.names, o.list, help); break;
      case OptionId::Json: added = app.add_flag(row.names, o.json, help); break;
      case OptionId::Yes: added = yes = app.add_flag(row.names, o.yes, help); break;
      case OptionId::No: added = no = app.add_flag(row.names, o.no, help); break;
      case OptionId::DryRun: added = app.add_flag(row.names, o.dryRun, help); break;
      case OptionId::Out:
        added = out = app.add_option(row.names, o.out, help);
        // Assigned to the variable and not given through the option, so out's count stays 0 and
        // the default does not collide with --printer.
        o.out = row.defaultValue;
        break;
      case OptionId::Name:
        added = app.add_option(row.names, naming, help);
        naming = row.defaultValue;
        break;
      case OptionId::Printer: added = printer = app.add_option(row.names, o.printer, help); break;
      case OptionId::Copies: added = app.add_option(row.names, copies, help); break;
      case OptionId::PrinterOption: added = app.add_option(row.names, printerOptions, help); break;
      case OptionId::ListPrinters: added = app.add_flag(row.names, o.listPrinters, help); break;
      case OptionId::Force: added = app.add_flag(row.names, o.force, help); break;
      case OptionId::NoBookmarks: added = app.add_flag(row.names, o.noBookmarks, help); break;
      case OptionId::Decrypt: added = app.add_flag(row.names, o.decrypt, help); break;
      case OptionId::PasswordFile: added = app.add_option(row.names, o.passwordFile, help); break;
      case OptionId::Trace: added = app.add_flag(row.names, o.trace, help); break;
      case OptionId::Timeout: added = app.add_option(row.names, timeout, help); break;
      case OptionId::Quiet: added = app.add_flag(row.names, o.quiet, help); break;
      case OptionId::Version: added = app.add_flag(row.names, o.version, help); break;
      case OptionId::Help: added = app.set_help_flag(row.names, help); break;
    }
    if (*row.value != '\0') added->type_name(row.value)->allow_extra_args(false);
    if (*row.choices != '\0') {
      std::vector<std::string> choices;
      std::istringstream words(row.choices);
      for (std::string w; words >> w;) choices.push_back(w);
      added->check(CLI::IsMember(choices));
    }
    // --ignore-case sits in the same manual section but only modifies --match, so it adds no step.
    if (row.section == ManualSection::Selection && row.id != OptionId::IgnoreCase)
      selectionKinds[added] = row.id == OptionId::Select  ? SelectionStep::Select
                              : row.id == OptionId::Level ? SelectionStep::Level
                              : row.id == OptionId::Match ? SelectionStep::Match
                                                          : SelectionStep::All;
  }
  no->excludes(yes);
  printer->excludes(out);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, std::cout, std::cerr);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    throw Failure(std::string(e.what()) + " (see --help)", kExitUsage);
  }
  // One entry per value given, in the command line's order.
  std::map<const CLI::Option*, size_t> taken;
  for (const CLI::Option* given : app.parse_order()) {
    const auto kind = selectionKinds.find(given);
    if (kind == selectionKinds.end()) continue;
    // For `--level 1 -s 2.3 --level 2`, k is 0, 0, 1 and the steps are 1, 2.3, 2.
    const size_t k = taken[given]++;
    SelectionStep step{kind->second, ""};
    if (kind->second != SelectionStep::All) step.value = given->results().at(k);
    o.selection.push_back(step);
  }
  o.naming = naming == "title" ? JobNaming::Title : JobNaming::Pages;
  o.namingGiven = app.count(RowOf(OptionId::Name).names) > 0;
  // The count catches `--timeout ""`, which is then refused as no number instead of passing for an
  // option not given. This stands before the early returns because --list-printers takes a timeout
  // too.
  if (!timeout.empty() || app.count(RowOf(OptionId::Timeout).names) > 0) o.timeoutSeconds = TimeoutSeconds(timeout);
  if (o.version) {
    if (pdf->count() > 0 || app.parse_order().size() > 1)
      throw Failure("--version takes no PDF file and no other option", kExitUsage);
    return o;
  }
  if (o.listPrinters) {
    // Whatever remains after taking off the permitted options is one too many: `--list-printers
    // --json --timeout 5` gives 3 - 1 - 1 - 1 = 0, and adding --quiet leaves 1.
    const size_t others = app.parse_order().size() - app.count(RowOf(OptionId::ListPrinters).names) -
                          app.count(RowOf(OptionId::Json).names) - app.count(RowOf(OptionId::Timeout).names);
    if (pdf->count() > 0 || others > 0)
      throw Failure("--list-printers takes no PDF file and no other option but --json and --timeout", kExitUsage);
    return o;
  }
  if (pdf->count() == 0) throw Failure("pdf is required (see --help)", kExitUsage);
  if (o.pdf.empty()) throw Failure("the PDF file's name is empty", kExitUsage);
  if (!copies.empty() || app.count(RowOf(OptionId::Copies).names) > 0) o.copies = Copies(copies);
  o.printerOptions = PrinterOptions(printerOptions);
  // `--copies 1` without a printer is let through, since it asks for no more than the default.
  // When both options are there, the message names --copies.
  if ((o.copies != 1 || !o.printerOptions.empty()) && printer->count() == 0)
    throw Failure(std::string(o.copies != 1 ? "--copies" : "-o") + " applies to --printer, and there is none",
                  kExitUsage);
  if (o.out.empty()) throw Failure("--out needs a folder's name", kExitUsage);
  if (printer->count() > 0 && o.printer.empty()) throw Failure("--printer needs a printer's name", kExitUsage);
  if (o.ignoreCase && patterns.empty())
    throw Failure("--ignore-case applies to --match, and there is none", kExitUsage);
  return o;
}

}  // namespace sheafcast
