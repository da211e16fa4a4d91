// What the viewer window says on its standard output after each print
// command, so that the front can write that command's jobs at once while the
// window stays open. Plain C++, no Windows headers.
//
//   jobs N FILE   after a command that showed the confirmation dialog or
//                 printed: N jobs, and FILE (a Windows path) holds that
//                 command's job report (exchange/document_description.h),
//                 written whole before the line appears; FILE is the
//                 rest of the line (it may hold spaces). FILE is the
//                 --jobs-out path with the command's number before its
//                 extension (jobs.json: jobs-1.json, jobs-2.json, ...); "-"
//                 when no --jobs-out was given.
// Lines of other kinds ("render N", see page_pictures.h; "print-setup ...",
// see print_setup.h) share the stream.
//
// Every line the host or the window writes there is at most kMaxLineBytes
// long, its end of line included: the front reads no more of a longer one,
// says so in one line and goes on with the next.
#pragma once

#include <cstddef>
#include <string>

#include "exchange/printable.h"

namespace sheafexchange {

constexpr size_t kMaxLineBytes = 8192;

// A line the host only says (a document's title, a selection of thousands
// of bookmarks) cut so that it stays within kMaxLineBytes with Wine's CR LF,
// on a character's boundary, saying how much was left out.
inline std::string FittedLine(const std::string& line) {
  constexpr size_t kRoom = kMaxLineBytes - 2;
  if (line.size() <= kRoom) return line;
  constexpr size_t kKept = kRoom - 40;  // room for the note on what was cut
  const size_t cut = WholeCharactersWithin(line, kKept);
  return line.substr(0, cut) + " ... (" + std::to_string(line.size() - cut) + " more bytes)";
}

constexpr char kJobsLine[] = "jobs";

inline std::string JobsLine(int jobs, const std::string& file) {
  return std::string(kJobsLine) + " " + std::to_string(jobs) + " " + (file.empty() ? "-" : file);
}

// The report file a "jobs" line names, or false for a line of another kind.
inline bool ParseJobsLine(const std::string& line, std::string* file) {
  const std::string head = std::string(kJobsLine) + " ";
  if (line.compare(0, head.size(), head) != 0) return false;
  const size_t space = line.find(' ', head.size());
  if (space == std::string::npos) return false;
  *file = line.substr(space + 1);
  while (!file->empty() && (file->back() == '\r' || file->back() == '\n')) file->pop_back();
  return true;
}

// The report file of the n-th command (from 1) of a session.
inline std::string CommandReportPath(const std::string& jobsOut, int n) {
  if (jobsOut.empty()) return "";
  const size_t slash = jobsOut.find_last_of("\\/");
  const size_t dot = jobsOut.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const size_t cut = hasExtension ? dot : jobsOut.size();
  return jobsOut.substr(0, cut) + "-" + std::to_string(n) + jobsOut.substr(cut);
}

}  // namespace sheafexchange
