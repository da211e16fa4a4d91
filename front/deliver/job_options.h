// Job options (lp's -o, as cupsParseOptions reads them) checked against a
// queue as CUPS takes them: IPP attributes against the printer's supported
// values (keywords case-insensitive, media by its PWG, common or PPD name,
// integers against their ranges), the queue's PPD options against its PPD,
// CUPS's own options (landscape, fit-to-page, page-ranges, ...) by their
// form. What the printer would not take is refused, naming what it takes.
#pragma once

#include <string>
#include <utility>
#include <vector>

typedef struct _ipp_s ipp_t;

namespace sheafcast {

class QueuePpd;

using JobOptionList = std::vector<std::pair<std::string, std::string>>;

// The options to send, as lp sends them (a keyword in the printer's own
// spelling). `attributes` is the printer's Get-Printer-Attributes answer;
// `ppd` may be null. Throws Failure naming the first one refused.
JobOptionList CheckJobOptions(const std::string& printer, ipp_t* attributes, const QueuePpd* ppd,
                              const JobOptionList& given, int copies);

// What the printer takes for an option, as an error line shows it: cut short.
std::string SupportedText(ipp_t* attributes, const std::string& option);

}  // namespace sheafcast
