// The front's side of exchange/delivery_answers.h for one command of the
// viewer window: its answers in the pages folder as the jobs are written or
// sent, and the window's word to stop them.
#pragma once

#include <chrono>
#include <string>

#include "exchange/delivery_answers.h"
#include "front/deliver/job_delivery.h"

namespace sheafcast {

class DeliveryAnswers {
 public:
  // `command` numbers the session's "jobs" lines from 1.
  DeliveryAnswers(std::string pagesDir, int command);

  // Feeds the answers and looks for the stop. The job a test holds the
  // writing at (exchange/test_holds.h) is always answered, so that the
  // window shows the writing while it holds.
  const DeliveryWatch& Watch() const { return watch_; }
  bool StopAsked() const;
  // The last answer; a failure to write it is said on standard error (the window then gives up waiting).
  void Last(sheafexchange::DeliveryAnswer::Kind kind, size_t done, const std::string& text);

 private:
  void Progress(size_t done, size_t total);
  void Put(const std::string& line) const;

  std::string dir_;
  int command_;
  unsigned long holdAt_;
  std::chrono::steady_clock::time_point lastProgress_{};
  DeliveryWatch watch_;
};

}  // namespace sheafcast
