// How the viewer window follows the front as it writes (or sends) a print
// command's jobs, and stops it, stated once for both sides: the window
// (sheafhost.exe --window, under Wine) and the front on Linux. A print is
// one thing for the person, from OK to the last file. Plain C++, no Windows
// headers.
//
//   1. A front that keeps to this starts the host with --delivery-answers;
//      without it the window waits for nothing (a command ends as it returns).
//   2. Commands are numbered by their "jobs N FILE" lines (job_lines.h), from
//      1 in a session. For command C whose report has jobs and was not
//      cancelled, the window keeps its progress box up after the line and
//      waits for the front's answers in the --pages-dir folder
//      (page_pictures.h): the file DeliveryAnswerFileName(C), each version
//      written under another name and renamed into place, so the window
//      never reads half of one. Its one line is one of
//          writing K N        K of the command's N jobs in place or sent so far
//          written K TEXT     all K in place (files) or sent (a printer)
//          cancelled K TEXT   stopped; K jobs had already gone to a printer
//                             (0 when writing files: nothing of them stays)
//          failed TEXT        nothing more was written; TEXT says why
//      TEXT is the front's words for the window's status bar (UTF-8). The
//      "writing" line comes at most every kDeliveryProgressMs; the window
//      looks for it every kDeliveryPollMs.
//   3. To stop (Cancel, Escape, Alt+F4, the close box) the window makes the
//      empty file DeliveryStopFileName(C) in the same folder. The front looks
//      for it every kDeliveryPollMs while it writes, ends its writers,
//      removes what it had staged, and answers "cancelled".
//   4. The window waits for the last answer; once the stop is asked, at most
//      kDeliveryStopMs, then says the jobs' fate is unknown. It removes the
//      answer file once read; the front removes the folder when the host ends.
#pragma once

#include <cstdlib>
#include <string>

namespace sheafexchange {

constexpr unsigned kDeliveryPollMs = 40;
constexpr unsigned kDeliveryProgressMs = 80;
constexpr unsigned kDeliveryStopMs = 5000;

constexpr char kDeliveryWriting[] = "writing";
constexpr char kDeliveryWritten[] = "written";
constexpr char kDeliveryCancelled[] = "cancelled";
constexpr char kDeliveryFailed[] = "failed";

inline std::string DeliveryAnswerFileName(int command) { return "delivery-" + std::to_string(command) + ".txt"; }
inline std::string DeliveryStopFileName(int command) { return "stop-" + std::to_string(command); }

struct DeliveryAnswer {
  enum Kind { Writing, Written, Cancelled, Failed, Unreadable } kind = Unreadable;
  int done = 0;   // jobs in place or sent
  int total = 0;  // Writing only
  std::string text;

  bool Last() const { return kind == Written || kind == Cancelled || kind == Failed; }
};

inline std::string DeliveryWritingLine(int done, int total) {
  return std::string(kDeliveryWriting) + " " + std::to_string(done) + " " + std::to_string(total) + "\n";
}
inline std::string DeliveryLastLine(DeliveryAnswer::Kind kind, int done, const std::string& text) {
  if (kind == DeliveryAnswer::Failed) return std::string(kDeliveryFailed) + " " + text + "\n";
  const char* word = kind == DeliveryAnswer::Written ? kDeliveryWritten : kDeliveryCancelled;
  return std::string(word) + " " + std::to_string(done) + " " + text + "\n";
}

inline DeliveryAnswer ParseDeliveryAnswer(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  DeliveryAnswer answer;
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
  auto number = [](const std::string& s, size_t* used) {
    size_t n = 0;
    while (n < s.size() && n < 9 && s[n] >= '0' && s[n] <= '9') ++n;
    *used = n;
    return n == 0 ? -1 : std::atoi(s.substr(0, n).c_str());
  };
  size_t used = 0;
  if (word == kDeliveryFailed) return {DeliveryAnswer::Failed, 0, 0, rest};
  const int done = number(rest, &used);
  if (done < 0) return answer;
  const std::string after = used < rest.size() && rest[used] == ' ' ? rest.substr(used + 1) : "";
  if (word == kDeliveryWriting) {
    size_t totalUsed = 0;
    const int total = number(after, &totalUsed);
    if (total < done) return answer;
    return {DeliveryAnswer::Writing, done, total, ""};
  }
  if (word == kDeliveryWritten) return {DeliveryAnswer::Written, done, 0, after};
  if (word == kDeliveryCancelled) return {DeliveryAnswer::Cancelled, done, 0, after};
  return answer;
}

}  // namespace sheafexchange
