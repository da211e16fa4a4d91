// A CUPS printer, through libcups: checked before the dialog (it is there,
// and takes the job options asked for), then given one job per print job,
// each its own PDF file holding only its pages, with those options.
// Every wait on the server is bounded and ends early when a signal arrives.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/print_setup.h"
#include "front/run/signal_watch.h"

typedef struct _http_s http_t;
typedef struct cups_option_s cups_option_t;

namespace sheafcast {

// What every job is printed with: lp's -n and -o.
struct PrinterSettings {
  int copies = 1;
  std::vector<std::pair<std::string, std::string>> options;  // NAME=VALUE, as given
};

// How long the check may wait on the server: a run's start may wait long;
// a person at the window's Print Setup is answered within seconds.
enum class CheckPace { Patient, Prompt };

class CupsPrinter {
 public:
  // Throws Failure when the server has no such printer or does not answer,
  // or when the printer does not take one of the settings (named).
  CupsPrinter(const std::string& name, const PrinterSettings& settings, const SignalWatch& signals,
              CheckPace pace = CheckPace::Patient);
  // Cancels the jobs submitted so far unless Keep() was called: a run that
  // fails half way leaves no jobs of its own queued.
  ~CupsPrinter();
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Returns the request id ("Office-12"). Throws Failure when refused,
  // Interrupted when a signal came while waiting.
  std::string Submit(const std::string& file, const std::string& title);
  void Keep() { kept_ = true; }

 private:
  struct HttpClose {
    void operator()(http_t* http) const;
  };
  struct JobOptions {  // libcups's option list, freed with it
    int count = 0;
    cups_option_t* options = nullptr;
    ~JobOptions();
  };

  static int KeepWaiting(http_t* http, void* self);
  void ThrowIfInterrupted() const;
  void CheckSettings(const PrinterSettings& settings);

  std::string name_;
  const SignalWatch& signals_;
  std::unique_ptr<http_t, HttpClose> http_;
  JobOptions jobOptions_;
  double bound_;
  double waited_ = 0;
  int interrupted_ = 0;
  std::vector<int> submitted_;
  bool kept_ = false;
};

// --list-printers: each destination, the default marked, with its default
// job options as -o takes them. Throws Failure when the server does not answer.
void ListPrinters(std::ostream& out, const SignalWatch& signals);

// What the window's Print Setup offers: each destination, the default marked,
// with the copies and the sides, media and print-color-mode values it takes.
// Waits on the server a few seconds at most; when it does not answer (or
// lists none) *none says so and the list is empty. Throws Interrupted.
std::vector<sheafexchange::PrinterChoice> DescribePrinters(const SignalWatch& signals, std::string* none);

}  // namespace sheafcast
