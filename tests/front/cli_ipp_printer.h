// A real IPP Everywhere printer for a test suite: ippeveprinter on the
// loopback interface (tests/front/ipp_everywhere_printer.sh starts it with a
// private D-Bus and Avahi), added to the CUPS server with `lpadmin -m
// everywhere` as a queue whose name is this run's alone, removed at the end.
// What the printer received is read back from the printer itself.
#pragma once

#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli_run.h"

namespace clitest {

class IppEverywherePrinter {
 public:
  IppEverywherePrinter()
      : queue_("SheafcastIpp_cups_" + std::to_string(getpid()) + "_" + std::to_string(time(nullptr))),
        dir_(scratch_.Path()) {
    const int status = std::system((Script() + " start '" + dir_ + "' " + queue_).c_str());
    ready_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ready_) port_ = std::stoi(ReadWhole(dir_ + "/port"));
  }
  ~IppEverywherePrinter() { (void)!std::system((Script() + " stop '" + dir_ + "' " + queue_).c_str()); }
  IppEverywherePrinter(const IppEverywherePrinter&) = delete;
  IppEverywherePrinter& operator=(const IppEverywherePrinter&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Queue() const { return queue_; }

  // Every job the printer has received, each as its attributes in text.
  std::vector<std::map<std::string, std::string>> Jobs() const {
    std::vector<std::map<std::string, std::string>> jobs;
    http_t* http = httpConnect2("localhost", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (http == nullptr) return jobs;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(http, request, "/ipp/print");
    httpClose(http);
    if (response == nullptr) return jobs;
    bool inJob = false;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
      if (ippGetGroupTag(a) != IPP_TAG_JOB || ippGetName(a) == nullptr) {
        inJob = false;
        continue;
      }
      if (!inJob) jobs.emplace_back();
      inJob = true;
      char text[1024];
      ippAttributeString(a, text, sizeof text);
      jobs.back()[ippGetName(a)] = text;
    }
    ippDelete(response);
    return jobs;
  }

  // The printer's job of that name; empty when it has none.
  std::map<std::string, std::string> JobNamed(const std::string& name) const {
    for (auto& job : Jobs())
      if (job.count("job-name") && job.at("job-name") == name) return job;
    return {};
  }

 private:
  static std::string Script() { return std::string(SHEAFCAST_SOURCE_DIR) + "/tests/front/ipp_everywhere_printer.sh"; }

  Scratch scratch_;
  std::string queue_;
  std::string dir_;
  bool ready_ = false;
  int port_ = 0;
};

// A job's attributes as the printer received them, without those that
// differ from job to job whoever sent it (ids, times, state, name).
inline std::map<std::string, std::string> Received(std::map<std::string, std::string> job) {
  for (auto it = job.begin(); it != job.end();) {
    const std::string& n = it->first;
    const bool volatileOne = n == "job-name" || n == "job-id" || n == "job-uri" || n == "job-uuid" ||
                             n.rfind("time-", 0) == 0 || n.rfind("date-", 0) == 0 || n.rfind("job-state", 0) == 0 ||
                             n.rfind("job-impressions", 0) == 0 || n.rfind("job-media-sheets", 0) == 0 ||
                             n == "job-printer-up-time" || n == "job-k-octets" || n.rfind("job-pages", 0) == 0 ||
                             n == "document-name-supplied";
    it = volatileOne ? job.erase(it) : std::next(it);
  }
  return job;
}

}  // namespace clitest
