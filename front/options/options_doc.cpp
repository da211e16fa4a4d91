// sheafcast_options_doc: writes the parts of the manual page and of the bash
// completion that the option table states, so that they cannot drift from
// the parser. It reads the kept file, replaces what lies between its
// "BEGIN GENERATED" and "END GENERATED" lines, and writes the result:
//
//   sheafcast_options_doc manual|completion KEPT-FILE OUTPUT-FILE
//
// The build writes the outputs beside the program; a test checks that the
// kept files equal them (the target update_sheafcast_docs copies them back).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "front/options/option_table.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"

namespace sheafcast {
namespace {

// Splits the row's names at each comma, in table order: "-o,--out" gives "-o" and "--out".
// ManualTag reads names[0] unchecked, so every row must have at least one name.
std::vector<std::string> NamesOf(const OptionRow& row) {
  std::vector<std::string> names;
  std::istringstream in(row.names);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

// roff shows a hyphen as "\-".
std::string Roff(const std::string& text) {
  // Text that is roff already must not pass through here, since the hyphens of its own escapes
  // would be escaped too.
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// Builds the line that .TP takes as an entry's tag. With several names, .BR sets its arguments in
// bold and roman by turns, so the names come out bold and the quoted commas roman. Names
// "-o,--out" with value DIR give: .BR \-o ", " \-\-out " \fIDIR\fR".
std::string ManualTag(const OptionRow& row) {
  const std::vector<std::string> names = NamesOf(row);
  std::string tag;
  if (names.size() > 1) {
    tag = ".BR";
    for (size_t i = 0; i < names.size(); ++i) tag += (i ? " \", \" " : " ") + Roff(names[i]);
    // The value falls on a roman turn of .BR, so it switches to italic and back by itself. An
    // empty value string marks an option that takes none.
    if (*row.value) tag += std::string(" \" \\fI") + row.value + "\\fR\"";
  } else {
    // With one name, .BI puts the value on its italic turn and no font escape is needed. The blank
    // inside the quotes stays, because these macros join their arguments without spaces.
    tag = (*row.value ? ".BI " : ".B ") + Roff(names[0]);
    if (*row.value) tag += std::string(" \" ") + row.value + "\"";
  }
  return tag;
}

std::string ManualSectionText(ManualSection section) {
  std::string out;
  for (size_t r = 0; r < kOptionRowCount; ++r) {
    const OptionRow& row = kOptionRows[r];
    if (row.section != section) continue;
    // The row's manual text goes out as it stands, so it must be valid roff already; only names
    // and defaults pass through Roff.
    out += ".TP\n" + ManualTag(row) + "\n" + row.manual + "\n";
    if (!row.defaultValue.empty()) out += "Default: " + Roff(row.defaultValue) + ".\n";
  }
  return out;
}

// Each entry ends with a newline, which the second .SS needs: roff knows a request only at the
// start of a line.
std::string Manual() {
  return ".SS Selection options\n" + ManualSectionText(ManualSection::Selection) + ".SS Other options\n" +
         ManualSectionText(ManualSection::Options);
}

// Collects the two option lists and the arms of the case statement in one pass over the table.
std::string Completion() {
  std::string withValue, flags, arms, nothing;
  for (size_t r = 0; r < kOptionRowCount; ++r) {
    const OptionRow& row = kOptionRows[r];
    std::string names;
    for (const std::string& n : NamesOf(row)) names += (names.empty() ? "" : " ") + n;
    std::string& list = *row.value ? withValue : flags;
    list += (list.empty() ? "" : " ") + names;
    // Flags need no arm, as no value follows them.
    if (!*row.value) continue;
    std::string pattern;
    // Bash separates the alternatives of a case pattern with "|", so "-o,--out" becomes "-o |
    // --out".
    for (const std::string& n : NamesOf(row)) pattern += (pattern.empty() ? "" : " | ") + n;
    switch (row.completion) {
      case Completion::Nothing: nothing += (nothing.empty() ? "" : " | ") + pattern; break;
      case Completion::Folders:
        arms += "        " + pattern + ")\n            _sheafcast_files -d\n            return\n            ;;\n";
        break;
      case Completion::Files:
        // IFS is cut down to the newline so that a file name with spaces stays one entry of
        // COMPREPLY.
        arms += "        " + pattern +
                ")\n            local IFS=$'\\n'\n            COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                "            return\n            ;;\n";
        break;
      case Completion::Choices:
        // The choices land inside single quotes in the script, so they must be separated by blanks
        // and hold no single quote.
        arms += "        " + pattern + ")\n            COMPREPLY=($(compgen -W '" + row.choices +
                "' -- \"$cur\"))\n            return\n            ;;\n";
        break;
      case Completion::Printers:
        arms += "        " + pattern +
                ")\n            # The CUPS printers this machine knows, when lpstat is there.\n"
                "            local IFS=$'\\n'\n"
                "            COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))\n"
                "            return\n            ;;\n";
        break;
      case Completion::Levels:
        arms += "        " + pattern +
                ")\n            COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8 9' -- \"$cur\"))\n            return\n"
                "            ;;\n";
        break;
    }
  }
  // Written only when some row asked for it: an arm with an empty pattern is a syntax error in
  // bash.
  if (!nothing.empty())
    arms += "        " + nothing +
            ")\n            # Nothing to offer for this value.\n            return\n            ;;\n";
  // The fragment uses $prev, $cur and _sheafcast_files, which the kept file around it must
  // provide, and its "local" lines work only inside a function.
  return "    # Options that take a value, and the ones that do not.\n"
         "    local with_value=\"" +
         withValue +
         "\"\n"
         "    local flags=\"" +
         flags +
         "\"\n\n"
         "    case $prev in\n" +
         arms + "    esac\n";
}

// The kept text with its generated part replaced; false when it has no such part.
bool Replaced(const std::string& kept, const std::string& generated, std::string* out) {
  const size_t begin = kept.find("BEGIN GENERATED");
  const size_t end = kept.find("END GENERATED");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return false;
  const size_t afterBegin = kept.find('\n', begin);
  // Searching backwards from the END marker finds the break before its line, so both marker lines
  // survive. Markers on adjacent lines give the same break twice and the text goes between them;
  // both on one line are refused below.
  const size_t endLine = kept.rfind('\n', end);
  if (afterBegin == std::string::npos || endLine == std::string::npos || endLine < afterBegin) return false;
  *out = kept.substr(0, afterBegin + 1) + generated + kept.substr(endLine + 1);
  return true;
}

// Returns 2 for a wrong command line and 1 when reading, replacing or writing fails.
int Run(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: sheafcast_options_doc manual|completion KEPT-FILE OUTPUT-FILE\n";
    return 2;
  }
  const std::string what = argv[1];
  if (what != "manual" && what != "completion") {
    std::cerr << "sheafcast_options_doc: say manual or completion\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  // An empty file fails only the insertion into `kept`, not `in`, so it passes here and is refused
  // by Replaced for lack of markers.
  if (!in) {
    std::cerr << "sheafcast_options_doc: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::string text;
  // The output is touched only after this succeeds, so a kept file without markers leaves it as it
  // was.
  if (!Replaced(kept.str(), what == "manual" ? Manual() : Completion(), &text)) {
    std::cerr << "sheafcast_options_doc: " << argv[2] << " has no BEGIN GENERATED ... END GENERATED part\n";
    return 1;
  }
  try {
    PutFileInPlace(argv[3], text, Lasting::Scratch);
  } catch (const Failure& f) {
    std::cerr << "sheafcast_options_doc: " << f.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace sheafcast

int main(int argc, char** argv) { return sheafcast::Run(argc, argv); }
