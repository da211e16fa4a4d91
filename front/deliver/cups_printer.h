// A CUPS printer, through libcups: checked before the dialog, then given
// one job per print job, each its own PDF file holding only its pages.
// Every wait on the server is bounded and ends early when a signal arrives.
#pragma once

#include <string>
#include <vector>

#include "front/host/signal_watch.h"

typedef struct _http_s http_t;

namespace sheafcast {

class CupsPrinter {
 public:
  // Throws Failure when the server has no such printer or does not answer.
  CupsPrinter(const std::string& name, const SignalWatch& signals);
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
  static int KeepWaiting(http_t* http, void* self);
  void ThrowIfInterrupted() const;

  std::string name_;
  const SignalWatch& signals_;
  http_t* http_ = nullptr;
  double waited_ = 0;
  int interrupted_ = 0;
  std::vector<int> submitted_;
  bool kept_ = false;
};

}  // namespace sheafcast
