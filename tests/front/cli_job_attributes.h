// A print job's attributes as the CUPS server keeps them, and the jobs a
// front's table names: what the printer tests read back.
#pragma once

#include <cups/cups.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace clitest {

// The job's attributes as the server states them (Get-Job-Attributes), as text.
inline std::map<std::string, std::string> JobAttributes(int job) {
  std::map<std::string, std::string> found;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  const std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"),
                                                          [](ipp_t* r) { ippDelete(r); });
  if (!response) return found;
  for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a != nullptr; a = ippNextAttribute(response.get())) {
    if (ippGetName(a) == nullptr) continue;
    char text[1024];
    ippAttributeString(a, text, sizeof text);
    found[ippGetName(a)] = text;
  }
  return found;
}

// The job numbers of the request ids ("SheafcastPDF-12") for `printer` in a job table.
inline std::vector<int> JobsIn(const std::string& out, const std::string& printer) {
  std::vector<int> jobs;
  const std::regex id(printer + "-([0-9]+)");
  for (auto m = std::sregex_iterator(out.begin(), out.end(), id); m != std::sregex_iterator(); ++m)
    jobs.push_back(std::stoi((*m)[1]));
  return jobs;
}

}  // namespace clitest
