/*
 * Checks the given job options against one queue and builds the list to send, stopping at the
 * first one refused. CheckJobOptions asks in a fixed order: the queue's PPD, then the paper names
 * for media, then the printer's "-supported" attributes, and last the table of CUPS's own options.
 * SupportedValue compares by the IPP type of the attribute, while a table entry is compared by its
 * Form. A refusal is thrown as a Failure worded by Refused, with the accepted values cut to a
 * readable length. No state is kept between calls.
 */
#include "front/deliver/job_options.h"

#include <cups/cups.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "exchange/printable.h"
#include "front/deliver/queue_ppd.h"
#include "front/run/failure.h"

namespace sheafcast {
namespace {

using sheafexchange::Quoted;

// What an error line shows of the values a printer takes.
constexpr size_t kShownValues = 160;

// How a value is checked once the printer's attributes have not settled it; the switch in
// CheckJobOptions has one case for each. Any accepts every value, the empty one too.
enum class Form { Boolean, Integer, Keyword, PageRanges, Any };

// CUPS's own job options, read by the scheduler and its filters whatever
// the printer lists, as lp passes them; with the values they take.
struct CupsOption {
  // Compared exactly, case included, unlike the keywords.
  const char* name;
  Form form;
  // Both ends are allowed values.
  int low, high;                // Integer
  // Null for the other forms, so only the Keyword case may walk it.
  const char* const* keywords;  // Keyword, null-ended
};
// The closing nullptr of these lists is what stops the keyword loop in CheckJobOptions; a list
// without it would be read past its end.
const char* const kPageSet[] = {"all", "even", "odd", nullptr};
const char* const kOutputOrder[] = {"normal", "reverse", nullptr};
const char* const kLayout[] = {"btlr", "btrl", "lrbt", "lrtb", "rlbt", "rltb", "tblr", "tbrl", nullptr};
const char* const kBorder[] = {"none", "single", "single-thick", "double", "double-thick", nullptr};
const char* const kScaling[] = {"auto", "auto-fit", "fill", "fit", "none", nullptr};
const char* const kPosition[] = {"center",    "top",    "left",        "right",        "top-left",
                                 "top-right", "bottom", "bottom-left", "bottom-right", nullptr};
// These builders set what their form reads and zero the rest.
constexpr CupsOption Flag(const char* name) { return {name, Form::Boolean, 0, 0, nullptr}; }
constexpr CupsOption Number(const char* name, int low, int high) { return {name, Form::Integer, low, high, nullptr}; }
constexpr CupsOption OneOf(const char* name, const char* const* keywords) {
  return {name, Form::Keyword, 0, 0, keywords};
}
// For the forms with neither bounds nor keywords.
constexpr CupsOption Taken(const char* name, Form form) { return {name, form, 0, 0, nullptr}; }
// Reached only when neither the PPD nor a "-supported" attribute has decided. An option found in
// none of the three is refused as unknown, so a new CUPS option needs a row here.
const CupsOption kCupsOptions[] = {
    Flag("landscape"),
    Flag("fit-to-page"),
    Flag("fitplot"),
    Flag("mirror"),
    Flag("collate"),
    Flag("prettyprint"),
    Flag("raw"),
    Number("job-priority", 1, 100),
    Number("scaling", 1, 800),
    Number("natural-scaling", 1, 800),
    Number("ppi", 1, 10000),
    Number("cpi", 1, 1000),
    Number("lpi", 1, 1000),
    Number("page-left", 0, 100000),
    Number("page-right", 0, 100000),
    Number("page-top", 0, 100000),
    Number("page-bottom", 0, 100000),
    OneOf("page-set", kPageSet),
    OneOf("outputorder", kOutputOrder),
    OneOf("number-up-layout", kLayout),
    OneOf("page-border", kBorder),
    OneOf("position", kPosition),
    OneOf("print-scaling", kScaling),
    Taken("page-ranges", Form::PageRanges),
    Taken("job-hold-until", Form::Any),
    Taken("job-sheets", Form::Any),
};
// number-up as the scheduler takes it, whatever the printer lists.
const int kNumberUp[] = {1, 2, 4, 6, 9, 16};

bool SameWord(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The whole text must be digits after an optional minus: "12pt", "+5" and the empty text give
// nullopt, not a partial number.
std::optional<int> WholeNumber(const std::string& text) {
  // Nine characters at most keep atoi within an int: 999999999 is below 2147483647.
  if (text.empty() || text.size() > 9) return std::nullopt;
  const bool negative = text[0] == '-';
  // The size test catches a lone "-", which has no wrong character but no digit either.
  if (text.find_first_not_of("0123456789", negative ? 1 : 0) != std::string::npos ||
      text.size() == (negative ? 1u : 0u))
    return std::nullopt;
  return std::atoi(text.c_str());
}

// nullopt means "not a boolean word", which is not the same as false: CheckJobOptions uses it to
// tell a page list from a yes or no.
std::optional<bool> Boolean(const std::string& v) {
  for (const char* yes : {"true", "yes", "on"})
    if (SameWord(v, yes)) return true;
  for (const char* no : {"false", "no", "off"})
    if (SameWord(v, no)) return false;
  return std::nullopt;
}

// "1-3,5,7-": what CUPS reads as page ranges.
bool PageRanges(const std::string& v) {
  // For "1-3,5,7-" the parts start at 0, 4 and 6; after the last one i is 9, past the size of 8,
  // and the loop ends.
  size_t i = 0;
  bool any = false;
  while (i < v.size()) {
    const size_t end = v.find(',', i) == std::string::npos ? v.size() : v.find(',', i);
    const std::string part = v.substr(i, end - i);
    const size_t dash = part.find('-');
    // Without a dash `to` is empty, so "5" leaves only `from` to check. WholeNumber gives nullopt
    // for an empty side as for a bad one, hence the separate tests for empty below.
    const std::string from = part.substr(0, dash), to = dash == std::string::npos ? "" : part.substr(dash + 1);
    const auto f = WholeNumber(from), t = WholeNumber(to);
    if (part.empty() || (from.empty() && to.empty())) return false;
    // Refuses "0-2" (pages count from 1), "3-1" (descending) and "1-2-3" (its second half is no
    // number); the open ends "7-" and "-4" pass.
    if ((!from.empty() && (!f || *f < 1)) || (!to.empty() && (!t || *t < 1)) || (f && t && *t < *f)) return false;
    any = true;
    i = end + 1;
  }
  // An empty value never enters the loop and is refused here.
  return any;
}

// IPP_TAG_ZERO finds the attribute whatever its value type, so callers must look at the tag before
// reading it. Null when the printer does not send it.
ipp_attribute_t* Supported(ipp_t* attributes, const std::string& option) {
  return ippFindAttribute(attributes, (option + "-supported").c_str(), IPP_TAG_ZERO);
}

// The supported value matching `value`, in the printer's spelling, or nullopt.
std::optional<std::string> SupportedValue(ipp_attribute_t* supported, const std::string& option,
                                          const std::string& value) {
  const ipp_tag_t tag = ippGetValueTag(supported);
  const int count = ippGetCount(supported);
  // The string types: "a4" against a listed "A4" returns "A4", the spelling that is then sent.
  if (tag == IPP_TAG_KEYWORD || tag == IPP_TAG_NAME || tag == IPP_TAG_NAMELANG || tag == IPP_TAG_MIMETYPE ||
      tag == IPP_TAG_URI) {
    for (int i = 0; i < count; ++i)
      if (const char* s = ippGetString(supported, i, nullptr); s != nullptr && SameWord(s, value))
        return std::string(s);
    return std::nullopt;
  }
  // An enum may be given by number or by name: for orientation-requested, "4" and "landscape" both
  // look for 4. The value goes on as it was given.
  if (tag == IPP_TAG_ENUM) {
    const std::optional<int> number = WholeNumber(value);
    const int wanted = number ? *number : ippEnumValue(option.c_str(), value.c_str());
    for (int i = 0; i < count; ++i)
      if (ippGetInteger(supported, i) == wanted) return value;
    return std::nullopt;
  }
  if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_RANGE) {
    const std::optional<int> number = WholeNumber(value);
    if (!number) return std::nullopt;
    // job-priority-supported is how many levels there are: 100 means 1 to 100.
    if (tag == IPP_TAG_INTEGER && option == "job-priority")
      return *number >= 1 && *number <= ippGetInteger(supported, 0) ? std::optional<std::string>(value) : std::nullopt;
    // Integers must equal a listed value; ranges include both ends, so with 1-99 the value 99
    // passes and 100 does not.
    for (int i = 0; i < count; ++i) {
      if (tag == IPP_TAG_INTEGER && ippGetInteger(supported, i) == *number) return value;
      int upper = 0;
      if (tag == IPP_TAG_RANGE && *number >= ippGetRange(supported, i, &upper) && *number <= upper) return value;
    }
    return std::nullopt;
  }
  if (tag == IPP_TAG_BOOLEAN) {
    const std::optional<bool> b = Boolean(value);
    // A value that is no boolean word skips the loop and is refused.
    for (int i = 0; b && i < count; ++i)
      if ((ippGetBoolean(supported, i) != 0) == *b) return value;
    return std::nullopt;
  }
  // A square resolution matches in both spellings, "600dpi" and "600x600dpi"; an uneven one only
  // as "600x1200dpi".
  if (tag == IPP_TAG_RESOLUTION) {
    for (int i = 0; i < count; ++i) {
      ipp_res_t units;
      int y = 0;
      const int x = ippGetResolution(supported, i, &y, &units);
      const std::string unit = units == IPP_RES_PER_INCH ? "dpi" : "dpcm";
      const std::string one = std::to_string(x) + (x == y ? "" : "x" + std::to_string(y)) + unit;
      if (SameWord(one, value) || SameWord(std::to_string(x) + "x" + std::to_string(y) + unit, value)) return value;
    }
    return std::nullopt;
  }
  return value;  // a collection or a form CUPS passes as it is
}

// A paper by any name lp takes: the printer's own, PWG's, the common name, the PPD's.
std::optional<std::string> Media(ipp_t* attributes, const QueuePpd* ppd, const std::string& part) {
  // One part of a media value may name a size, a tray or a paper type, so all three lists are
  // searched.
  for (const char* list : {"media", "media-source", "media-type"})
    if (ipp_attribute_t* s = Supported(attributes, list))
      if (auto v = SupportedValue(s, list, part)) return v;
  // Tries the PWG name ("iso_a4_210x297mm"), the legacy one ("iso-a4"), then the PPD one ("A4").
  // The printer's list is searched for the PWG name, but the part is returned as given.
  const pwg_media_t* pwg = pwgMediaForPWG(part.c_str());
  if (pwg == nullptr) pwg = pwgMediaForLegacy(part.c_str());
  if (pwg == nullptr) pwg = pwgMediaForPPD(part.c_str());
  if (pwg != nullptr)
    if (ipp_attribute_t* s = Supported(attributes, "media"))
      if (SupportedValue(s, "media", pwg->pwg)) return part;
  if (ppd != nullptr && ppd->Choice("PageSize", part)) return part;
  return std::nullopt;
}

// `given` comes already quoted. With an empty `takes` the message ends without the list of
// accepted values.
std::string Refused(const std::string& printer, const std::string& given, const std::string& option,
                    const std::string& takes) {
  return "printer " + Quoted(printer) + " does not take " + given +
         (takes.empty() ? "" : " (it takes " + option + " " + takes + ")");
}

// Goes back to the last comma within the limit so that no value is shown in half; a text without a
// comma is cut at the limit itself.
std::string Cut(std::string text) {
  if (text.size() <= kShownValues) return text;
  text.resize(kShownValues);
  const size_t comma = text.rfind(',');
  if (comma != std::string::npos) text.resize(comma);
  return text + ",...";
}

std::string Words(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : ",") + w;
  return Cut(s);
}

}  // namespace

// Empty when the printer has no such attribute, which makes Refused leave out its list.
std::string SupportedText(ipp_t* attributes, const std::string& option) {
  ipp_attribute_t* supported = Supported(attributes, option);
  if (supported == nullptr) return "";
  // The attribute holds the number of levels, so 100 is shown as "1-100", the same reading as in
  // SupportedValue.
  if (option == "job-priority" && ippGetValueTag(supported) == IPP_TAG_INTEGER)
    return "1-" + std::to_string(ippGetInteger(supported, 0));
  // Larger than what is shown, so that a text just over the limit can be told from one that fits.
  char text[kShownValues + 64] = {};
  const size_t length = ippAttributeString(supported, text, sizeof text);
  std::string s = text;
  if (length >= sizeof text - 1 || s.size() > kShownValues) {
    s.resize(std::min(s.size(), kShownValues + 1));
    s = Cut(s + ",");
    if (s.size() < 4 || s.compare(s.size() - 4, 4, ",...") != 0) s += ",...";
  }
  return s;
}

JobOptionList CheckJobOptions(const std::string& printer, ipp_t* attributes, const QueuePpd* ppd,
                              const JobOptionList& given, int copies) {
  JobOptionList checked;
  // A single copy is neither checked nor sent. Any other count is sent unchecked if the printer
  // has no copies-supported.
  if (copies != 1) {
    ipp_attribute_t* s = Supported(attributes, "copies");
    if (s != nullptr && !SupportedValue(s, "copies", std::to_string(copies)))
      throw Failure(
          Refused(printer, "--copies " + std::to_string(copies), "copies", SupportedText(attributes, "copies")));
    checked.emplace_back("copies", std::to_string(copies));
  }
  for (const auto& entry : given) {
    // Named, not bound: a C++17 lambda cannot capture a structured binding.
    const std::string& option = entry.first;
    const std::string& value = entry.second;
    std::string assignment = option;
    if (!value.empty()) assignment.append("=").append(value);
    const std::string shown = "-o " + Quoted(assignment);
    // The queue's driver first: its options are what lpoptions -l lists.
    if (const PpdOption* p = ppd != nullptr ? ppd->Find(option) : nullptr) {
      // Both the option name and the choice go out as the PPD spells them. A null ppd or an option
      // it lacks falls through to the IPP checks.
      const std::optional<std::string> choice = ppd->Choice(option, value);
      if (!choice) throw Failure(Refused(printer, shown, p->keyword, Words(p->choices)));
      checked.emplace_back(p->keyword, *choice);
      continue;
    }
    if (option == "media") {
      std::string parts;
      // Each comma-separated part is checked by itself, and one bad part refuses the whole value.
      // The <= gives an empty value, or one ending in a comma, a last empty part that Media has to
      // accept as well.
      for (size_t i = 0; i <= value.size();) {
        const size_t end = std::min(value.find(',', i), value.size());
        const std::optional<std::string> m = Media(attributes, ppd, value.substr(i, end - i));
        if (!m) throw Failure(Refused(printer, shown, "media", SupportedText(attributes, "media")));
        parts += (parts.empty() ? "" : ",") + *m;
        i = end + 1;
      }
      checked.emplace_back(option, parts);
      continue;
    }
    // A first hurdle only: 3 is refused here even if the printer lists it, while 4 still has to
    // pass the printer's number-up-supported below.
    if (option == "number-up" &&
        std::none_of(std::begin(kNumberUp), std::end(kNumberUp), [&](int n) { return WholeNumber(value) == n; }))
      throw Failure(Refused(printer, shown, "number-up", SupportedText(attributes, "number-up")));
    ipp_attribute_t* supported = Supported(attributes, option);
    // "page-ranges-supported true" says that the printer takes the option,
    // not which values: a value of another form is checked by its own form.
    const bool takesTheOption = supported != nullptr && ippGetValueTag(supported) == IPP_TAG_BOOLEAN &&
                                ippGetBoolean(supported, 0) != 0 && !Boolean(value);
    // Sends a value like page-ranges=1-3 on to its own form instead of comparing it with true.
    if (takesTheOption) supported = nullptr;
    if (supported != nullptr) {
      const std::optional<std::string> v = SupportedValue(supported, option, value);
      if (!v) throw Failure(Refused(printer, shown, option, SupportedText(attributes, option)));
      checked.emplace_back(option, *v);
      continue;
    }
    const auto own = std::find_if(std::begin(kCupsOptions), std::end(kCupsOptions),
                                  [&](const CupsOption& c) { return option == c.name; });
    // The printer says it takes the option and no form is known for it, so the value goes as
    // given.
    if (own == std::end(kCupsOptions) && takesTheOption) {
      checked.emplace_back(option, value);
      continue;
    }
    if (own == std::end(kCupsOptions))
      throw Failure("printer " + Quoted(printer) + " has no job option " + Quoted(option) + " (" + shown + ")");
    bool takes = true;
    std::string form;
    switch (own->form) {
      case Form::Boolean:
        takes = Boolean(value).has_value();
        form = "true,false";
        break;
      case Form::Integer: {
        const std::optional<int> n = WholeNumber(value);
        takes = n && *n >= own->low && *n <= own->high;
        form = std::to_string(own->low) + "-" + std::to_string(own->high);
        break;
      }
      case Form::Keyword:
        takes = false;
        // Runs on after a match because `form` has to hold the full list for the refusal.
        for (const char* const* k = own->keywords; *k != nullptr; ++k) {
          takes = takes || SameWord(*k, value);
          form += (form.empty() ? "" : ",") + std::string(*k);
        }
        break;
      case Form::PageRanges:
        takes = PageRanges(value);
        form = "pages as 1-3,5";
        break;
      case Form::Any: break;
    }
    if (!takes) throw Failure(Refused(printer, shown, option, form));
    checked.emplace_back(option, value);
  }
  return checked;
}

}  // namespace sheafcast
