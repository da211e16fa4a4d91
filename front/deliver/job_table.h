// The summary after a run: "3 jobs written to DIR:" and one row per job
// (number, first and last page from 1, with its label where it differs,
// page count, where it went).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "exchange/document_description.h"

namespace sheafcast {

// heading: "written to DIR:"; column: the last column's name ("file",
// "request"); where: one entry per job, shown through Printable; labels:
// the document's page labels (may be empty); firstNumber: the first job's
// number, as its file is numbered (the window's commands number on).
void PrintJobTable(std::ostream& out, const std::vector<sheafexchange::PrintedJob>& jobs,
                   const std::vector<std::string>& labels, const std::vector<std::string>& where,
                   const std::string& heading, const std::string& column, size_t firstNumber = 1);

}  // namespace sheafcast
