// How the viewer window's File > Print Setup... chooses where the jobs go,
// stated once for both sides: the window (sheafhost.exe --window, under Wine)
// and the front on Linux, which checks a choice as it checks its command
// line and delivers every later command's jobs by it. Plain C++, no Windows
// headers.
//
//   1. Before it starts the host, the front writes a printers file (UTF-8
//      JSON, PrintersFile below) and gives its Windows path with --printers
//      FILE: the CUPS destinations, the default marked, each with the copies
//      it takes (a range) and, where it has them, the values it takes for
//      sides, media and print-color-mode with its default; the output folder
//      the run writes, when it writes files (a run started with --printer
//      has none to go back to); and what the session starts with. When CUPS
//      does not answer in time the file lists no printers and says why.
//   2. When the person presses OK, the window writes one line to its
//      standard output (ended by "\n" alone):
//          print-setup N printer NAME COPIES [OPTION=VALUE ...]
//          print-setup N folder
//      N numbers the window's requests from 1; every NAME, OPTION and VALUE
//      is escaped (%XX for '%', '=', space and every byte outside printable
//      ASCII). Control characters are refused on both sides, as are option
//      names that are no IPP keyword ([a-z0-9-]) and "copies" as an option.
//   3. The front checks the choice exactly as it checks --printer, --copies
//      and -o, then writes its answer (PrintSetupAnswer) as
//      print-setup-N.txt in the --pages-dir folder (page_pictures.h), under
//      another name and renamed into place. Accepted: it says where the jobs
//      go now, and every later command's jobs go there. Refused: the front's
//      one line naming what it does not take, and nothing changes.
//   4. The window looks for the answer every kPrintSetupPollMs, removes the
//      file once read, and gives up after kPrintSetupAnswerMs with an alert.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sheafexchange {

constexpr char kPrintSetupRequest[] = "print-setup";
constexpr unsigned kPrintSetupPollMs = 150;
constexpr unsigned kPrintSetupAnswerMs = 20000;
constexpr int kMaxCopies = 9999;  // as --copies takes them

// The job options the dialog has a control for, as -o names them.
constexpr char kSidesOption[] = "sides";
constexpr char kMediaOption[] = "media";
constexpr char kColourOption[] = "print-color-mode";

using JobOption = std::pair<std::string, std::string>;  // NAME, VALUE as -o takes them

// Where jobs go and what they are printed with.
struct PrintSettings {
  std::string printer;  // empty: files in the output folder
  int copies = 1;
  std::vector<JobOption> options;

  bool operator==(const PrintSettings& o) const {
    return printer == o.printer && copies == o.copies && options == o.options;
  }
};

// One job option a printer takes: its default and the values it supports.
struct PrinterOption {
  std::string name;
  std::string byDefault;  // empty when the printer states none
  std::vector<std::string> supported;
};

struct PrinterChoice {
  std::string name;
  bool isDefault = false;
  int minCopies = 1, maxCopies = 1;
  std::vector<PrinterOption> options;  // of sides, media, print-color-mode, those it has

  const PrinterOption* Option(const std::string& option) const {
    for (const PrinterOption& o : options)
      if (o.name == option) return &o;
    return nullptr;
  }
};

struct PrintersFile {
  std::vector<PrinterChoice> printers;
  std::string noPrinters;  // why none is listed when CUPS did not answer; empty otherwise
  std::string folder;      // the run's output folder as the person knows it; empty: none to go to
  PrintSettings current;   // what the session starts with
};

// --- the printers file -----------------------------------------------------

inline nlohmann::json PrintersFileJson(const PrintersFile& f) {
  nlohmann::json printers = nlohmann::json::array();
  for (const PrinterChoice& p : f.printers) {
    nlohmann::json options = nlohmann::json::array();
    for (const PrinterOption& o : p.options)
      options.push_back({{"name", o.name}, {"default", o.byDefault}, {"supported", o.supported}});
    printers.push_back(
        {{"name", p.name}, {"default", p.isDefault}, {"copies", {p.minCopies, p.maxCopies}}, {"options", options}});
  }
  nlohmann::json current = {
      {"printer", f.current.printer}, {"copies", f.current.copies}, {"options", nlohmann::json::array()}};
  for (const JobOption& o : f.current.options) current["options"].push_back({o.first, o.second});
  return {{"printers", printers}, {"noPrinters", f.noPrinters}, {"folder", f.folder}, {"current", current}};
}

// Throws nlohmann::json::exception for a file that is not one.
inline PrintersFile PrintersFileFromJson(const nlohmann::json& j) {
  PrintersFile f;
  for (const nlohmann::json& p : j.at("printers")) {
    PrinterChoice choice;
    choice.name = p.at("name").get<std::string>();
    choice.isDefault = p.at("default").get<bool>();
    choice.minCopies = p.at("copies").at(0).get<int>();
    choice.maxCopies = p.at("copies").at(1).get<int>();
    for (const nlohmann::json& o : p.at("options"))
      choice.options.push_back({o.at("name").get<std::string>(), o.at("default").get<std::string>(),
                                o.at("supported").get<std::vector<std::string>>()});
    f.printers.push_back(std::move(choice));
  }
  f.noPrinters = j.at("noPrinters").get<std::string>();
  f.folder = j.at("folder").get<std::string>();
  const nlohmann::json& current = j.at("current");
  f.current.printer = current.at("printer").get<std::string>();
  f.current.copies = current.at("copies").get<int>();
  for (const nlohmann::json& o : current.at("options"))
    f.current.options.push_back({o.at(0).get<std::string>(), o.at(1).get<std::string>()});
  return f;
}

// --- the request line ------------------------------------------------------

namespace print_setup_detail {

inline bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

inline bool IsKeyword(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// Empty when `s` holds a control character (or is empty): such a text is not sent.
inline std::optional<std::string> Escaped(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  if (s.empty()) return std::nullopt;
  std::string out;
  for (unsigned char c : s) {
    if (IsControl(c)) return std::nullopt;
    if (c <= 0x20 || c >= 0x7F || c == '%' || c == '=') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += char(c);
    }
  }
  return out;
}

inline std::optional<std::string> Unescaped(const std::string& s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (s.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c >= 0x7F || c == '=') return std::nullopt;  // these come escaped
    if (c != '%') {
      out += char(c);
      continue;
    }
    if (i + 2 >= s.size() || hex(s[i + 1]) < 0 || hex(s[i + 2]) < 0) return std::nullopt;
    const unsigned char byte = static_cast<unsigned char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
    if (IsControl(byte)) return std::nullopt;
    out += char(byte);
    i += 2;
  }
  return out;
}

inline std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    const size_t space = line.find(' ', at);
    words.push_back(line.substr(at, space == std::string::npos ? std::string::npos : space - at));
    if (space == std::string::npos) return words;
    at = space + 1;
  }
}

// A whole number from 1 to `most`, in decimal digits alone; 0 otherwise.
inline int Count(const std::string& s, int most) {
  if (s.empty() || s.size() > 9 || s[0] == '0') return 0;
  long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= most ? int(n) : 0;
}

constexpr int kMaxRequests = 999999999;

}  // namespace print_setup_detail

// Whether the settings may be sent at all: option names that are IPP
// keywords (not "copies"), each once, no control characters, copies in range.
inline bool SendableSettings(const PrintSettings& s) {
  namespace d = print_setup_detail;
  if (s.copies < 1 || s.copies > kMaxCopies) return false;
  if (s.printer.empty()) return s.copies == 1 && s.options.empty();
  if (!d::Escaped(s.printer)) return false;
  for (size_t i = 0; i < s.options.size(); ++i) {
    const JobOption& o = s.options[i];
    if (!d::IsKeyword(o.first) || o.first == "copies" || !d::Escaped(o.second)) return false;
    for (size_t k = 0; k < i; ++k)
      if (s.options[k].first == o.first) return false;
  }
  return true;
}

// The line for request `n` (from 1); empty for settings that cannot be sent.
inline std::string PrintSetupLine(int n, const PrintSettings& s) {
  namespace d = print_setup_detail;
  if (n < 1 || n > d::kMaxRequests || !SendableSettings(s)) return "";
  std::string line = std::string(kPrintSetupRequest) + " " + std::to_string(n);
  if (s.printer.empty()) return line + " folder";
  line += " printer " + *d::Escaped(s.printer) + " " + std::to_string(s.copies);
  for (const JobOption& o : s.options) line += " " + o.first + "=" + *d::Escaped(o.second);
  return line;
}

struct PrintSetupRequest {
  int number = 0;
  PrintSettings settings;
};

// The request a line makes, or nothing for a line that is no such request or
// holds what may not be sent. A "\r" left at its end is no part of it.
inline std::optional<PrintSetupRequest> ParsePrintSetupLine(std::string line) {
  namespace d = print_setup_detail;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::vector<std::string> words = d::Words(line);
  if (words.size() < 3 || words[0] != kPrintSetupRequest) return std::nullopt;
  PrintSetupRequest request;
  request.number = d::Count(words[1], d::kMaxRequests);
  if (request.number == 0) return std::nullopt;
  if (words[2] == "folder") {
    if (words.size() != 3) return std::nullopt;
    return request;
  }
  if (words[2] != "printer" || words.size() < 5) return std::nullopt;
  const std::optional<std::string> printer = d::Unescaped(words[3]);
  request.settings.copies = d::Count(words[4], kMaxCopies);
  if (!printer || request.settings.copies == 0) return std::nullopt;
  request.settings.printer = *printer;
  for (size_t i = 5; i < words.size(); ++i) {
    const size_t equals = words[i].find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::optional<std::string> value = d::Unescaped(words[i].substr(equals + 1));
    if (!value) return std::nullopt;
    request.settings.options.push_back({words[i].substr(0, equals), *value});
  }
  if (!SendableSettings(request.settings)) return std::nullopt;
  return request;
}

// --- the answer ------------------------------------------------------------

struct PrintSetupAnswer {
  bool accepted = false;
  std::string text;  // accepted: where the jobs go now; refused: the front's line saying why
};

inline std::string PrintSetupAnswerFileName(int n) { return "print-setup-" + std::to_string(n) + ".txt"; }

inline std::string PrintSetupAnswerText(const PrintSetupAnswer& a) {
  return std::string(a.accepted ? "accepted " : "refused ") + a.text + "\n";
}

// The answer a file holds, or nothing when it holds none (cut short, say).
inline std::optional<PrintSetupAnswer> ParsePrintSetupAnswer(const std::string& content) {
  if (content.empty() || content.back() != '\n') return std::nullopt;
  const std::string body = content.substr(0, content.size() - 1);
  if (body.find('\n') != std::string::npos) return std::nullopt;
  for (const char* head : {"accepted ", "refused "})
    if (body.compare(0, std::string(head).size(), head) == 0)
      return PrintSetupAnswer{head[0] == 'a', body.substr(std::string(head).size())};
  return std::nullopt;
}

// The settings in words, for the status bar and the front's line:
// "printer Office, 2 copies, sides=two-sided-long-edge".
inline std::string SettingsInWords(const std::string& where, const PrintSettings& s) {
  std::string words = where;
  if (s.printer.empty()) return words;
  if (s.copies != 1) words += ", " + std::to_string(s.copies) + " copies";
  for (const JobOption& o : s.options) words += ", " + o.first + "=" + o.second;
  return words;
}

}  // namespace sheafexchange
