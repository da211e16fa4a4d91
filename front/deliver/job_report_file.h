// The job report the host leaves in a file (exchange/document_description.h).
#pragma once

#include <fstream>
#include <string>

#include "exchange/document_description.h"
#include "front/run/failure.h"

namespace sheafcast {

// Throws Failure when the file is missing or holds no job report.
inline sheafexchange::JobReport ReadJobReport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("the host wrote no job report");
  try {
    return sheafexchange::ParseJobReport(in);
  } catch (const sheafexchange::ExchangeError& e) {
    throw Failure(std::string("the host's job report: ") + e.what());
  }
}

}  // namespace sheafcast
