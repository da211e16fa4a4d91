// The job report, as the front reads what the host wrote: refused with
// ExchangeError or, written again, read back the same.
#include <sstream>
#include <string>

#include "exchange/document_description.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  sheafexchange::JobReport report;
  try {
    report = sheafexchange::ParseJobReport(in);
  } catch (const sheafexchange::ExchangeError&) {
    return 0;
  }
  const std::string once = sheafexchange::ToJson(report);
  std::istringstream again(once);
  FUZZ_CHECK(sheafexchange::ToJson(sheafexchange::ParseJobReport(again)) == once);
  return 0;
}
