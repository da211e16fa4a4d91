// The document description, as the host reads what the front wrote: a
// description read is refused with ExchangeError or, written again, reads
// back the same.
#include <sstream>
#include <string>

#include "exchange/document_description.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  sheafexchange::DocumentDescription description;
  try {
    description = sheafexchange::ParseDocumentDescription(in);
  } catch (const sheafexchange::ExchangeError&) {
    return 0;
  }
  const std::string once = sheafexchange::ToJson(description);
  std::istringstream again(once);
  FUZZ_CHECK(sheafexchange::ToJson(sheafexchange::ParseDocumentDescription(again)) == once);
  return 0;
}
