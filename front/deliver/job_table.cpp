/*
 * Prints the summary of a run: a line with the job count and heading, then an aligned table. The
 * cells, header included, are all made as text first, since the column widths must be known before
 * the first row goes out.
 */
#include "front/deliver/job_table.h"

#include <algorithm>
#include <array>

#include "exchange/page_labels.h"
#include "exchange/printable.h"

namespace sheafcast {

void PrintJobTable(std::ostream& out, const std::vector<sheafexchange::PrintedJob>& jobs,
                   const std::vector<std::string>& labels, const std::vector<std::string>& where,
                   const std::string& heading, const std::string& column, size_t firstNumber) {
  out << jobs.size() << (jobs.size() == 1 ? " job " : " jobs ") << sheafexchange::Printable(heading) << "\n";
  if (jobs.empty()) return;
  std::vector<std::array<std::string, 5>> rows = {{"job", "first", "last", "pages", column}};
  // Pages are numbered from 0 and both ends belong to the job: first 0 and last 11 make 12 pages.
  for (size_t i = 0; i < jobs.size(); ++i)
    rows.push_back({std::to_string(firstNumber + i),
                    sheafexchange::Printable(sheafexchange::NumberWithLabel(labels, jobs[i].first)),
                    sheafexchange::Printable(sheafexchange::NumberWithLabel(labels, jobs[i].last)),
                    std::to_string(jobs[i].last - jobs[i].first + 1),
                    i < where.size() ? sheafexchange::Printable(where[i]) : ""});
  // Only the first four columns are padded, on their left; the last one ends the line and needs no
  // width.
  std::array<size_t, 4> width = {};
  for (const auto& r : rows)
    for (size_t c = 0; c < width.size(); ++c) width[c] = std::max(width[c], r[c].size());
  for (const auto& r : rows) {
    out << "  ";
    for (size_t c = 0; c < width.size(); ++c) out << std::string(width[c] - r[c].size(), ' ') << r[c] << "  ";
    out << r[4] << "\n";
  }
}

}  // namespace sheafcast
