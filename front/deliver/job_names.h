// The names of the jobs' files after their pages, <stem>-job001-pages1-12.pdf,
// and the job numbers both namings share (file_names.h names them after titles).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace sheafcast {

// The file's name without its folder and its last extension ("a/b.pdf" -> "b";
// ".pdf" stays ".pdf", as a hidden name with no extension).
inline std::string StemOf(const std::string& path) {
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  const size_t firstNonDot = name.find_first_not_of('.');
  if (dot != std::string::npos && firstNonDot != std::string::npos && dot > firstNonDot) name.erase(dot);
  return name;
}

// A job's number as both namings show it: zero-padded to the digits of the
// largest number (three at least), so that the names sort in job order.
inline std::string PaddedJobNumber(size_t number, size_t jobCount) {
  std::string digits = std::to_string(number);
  const size_t width = std::max<size_t>(3, std::to_string(jobCount).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// first and last numbered from 0; the name shows them from 1.
inline std::string JobFileName(const std::string& stem, size_t number, size_t jobCount, std::int32_t first,
                               std::int32_t last) {
  return stem + "-job" + PaddedJobNumber(number, jobCount) + "-pages" + std::to_string(first + 1) + "-" +
         std::to_string(last + 1) + ".pdf";
}

}  // namespace sheafcast
