/*
 * Renders one PrinterListing either as a JSON value or as indented text. Both go through the
 * printers in the order given and change nothing in the listing. The text form passes names,
 * messages and options through Printable, while the JSON keeps them as they are.
 */
#include "front/report/printer_listing.h"

#include "exchange/printable.h"

namespace sheafcast {

using sheafexchange::Printable;

nlohmann::json PrinterListingJson(const PrinterListing& listing) {
  nlohmann::json printers = nlohmann::json::array();
  for (const ListedPrinter& p : listing.printers) {
    // Starts as an object, not as the null of a default-made value, so a printer without defaults
    // is written as {}. Should a name occur twice, the later value stays.
    nlohmann::json defaults = nlohmann::json::object();
    for (const auto& [name, value] : p.defaults) defaults[name] = value;
    nlohmann::json options = nlohmann::json::array();
    for (const ListedPpdOption& o : p.options)
      options.push_back({{"keyword", o.keyword}, {"text", o.text}, {"choices", o.choices}, {"default", o.marked}});
    printers.push_back({{"name", p.name},
                        {"default", p.isDefault},
                        {"model", p.model},
                        {"state", p.state},
                        {"accepting", p.accepting},
                        {"reason", p.reason},
                        {"reasons", p.reasons},
                        {"defaults", defaults},
                        {"options", options}});
  }
  return {
      {"version", 1},
      {"server", listing.server},
      {"default", listing.defaultPrinter.empty() ? nlohmann::json(nullptr) : nlohmann::json(listing.defaultPrinter)},
      {"printers", printers}};
}

void PrintPrinterListing(std::ostream& out, const PrinterListing& listing) {
  if (listing.printers.empty()) {
    out << "no CUPS printers\n";
    return;
  }
  for (const ListedPrinter& p : listing.printers) {
    out << Printable(p.name) << (p.isDefault ? " (default)" : "") << (p.model.empty() ? "" : ": " + Printable(p.model))
        << "\n";
    out << "  " << p.state << (p.accepting ? "" : ", not accepting jobs")
        << (p.reason.empty() ? "" : " (" + Printable(p.reason) + ")") << "\n";
    // The defaults are joined as NAME=VALUE with single spaces, as in "copies=1 media=a4"; a line
    // still empty afterwards means there were none.
    std::string line;
    for (const auto& [name, value] : p.defaults) {
      if (!line.empty()) line += ' ';
      line.append(name).append("=").append(value);
    }
    out << "  " << (line.empty() ? "(it states no default options)" : Printable(line)) << "\n";
    for (const ListedPpdOption& o : p.options) {
      std::string choices;
      // The star marks the default: choices Gray and RGB with RGB marked become " Gray *RGB".
      for (const std::string& c : o.choices) choices += " " + std::string(c == o.marked ? "*" : "") + c;
      out << "  " << Printable(o.keyword + "/" + o.text + ":" + choices) << "\n";
    }
  }
}

}  // namespace sheafcast
