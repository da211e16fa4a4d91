// Print Setup as the front reads the window's request line, and as the
// window reads the front's printers file and answer. A request read, sent
// again, reads back the same; the printers file is refused only with the
// JSON library's exception it names.
#include <nlohmann/json.hpp>
#include <string>

#include "exchange/print_setup.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto request = sheafexchange::ParsePrintSetupLine(text)) {
    const auto again =
        sheafexchange::ParsePrintSetupLine(sheafexchange::PrintSetupLine(request->number, request->settings));
    FUZZ_CHECK(again && again->number == request->number && again->settings == request->settings);
  }
  if (const auto answer = sheafexchange::ParsePrintSetupAnswer(text)) {
    const auto again = sheafexchange::ParsePrintSetupAnswer(sheafexchange::PrintSetupAnswerText(*answer));
    FUZZ_CHECK(again && again->accepted == answer->accepted && again->text == answer->text);
  }
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    const sheafexchange::PrintersFile printers = sheafexchange::PrintersFileFromJson(json);
    FUZZ_CHECK(sheafexchange::PrintersFileJson(printers) ==
               sheafexchange::PrintersFileJson(
                   sheafexchange::PrintersFileFromJson(sheafexchange::PrintersFileJson(printers))));
  } catch (const nlohmann::json::exception&) {
  }
  return 0;
}
