/*
 * Answers one window command through files in the pages folder, whose names carry the command's
 * number. The constructor hooks Progress and StopAsked into the watch; Progress and Last both
 * write through Put and report a Failure on standard error instead of passing it on.
 */
#include "front/window/delivery_answers.h"

#include <unistd.h>

#include <iostream>

#include "exchange/printable.h"
#include "exchange/test_holds.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"

namespace sheafcast {

DeliveryAnswers::DeliveryAnswers(std::string pagesDir, int command)
    : dir_(std::move(pagesDir)),
      command_(command),
      holdAt_(sheafexchange::TestHoldAtJob(sheafexchange::kHoldWritingAtJobVariable)) {
  // Both callbacks hold this object's address, so the watch must not be used after it is gone.
  watch_.progress = [this](size_t done, size_t total) { Progress(done, total); };
  watch_.stopAsked = [this] { return StopAsked(); };
}

bool DeliveryAnswers::StopAsked() const {
  return access((dir_ + "/" + sheafexchange::DeliveryStopFileName(command_)).c_str(), F_OK) == 0;
}

void DeliveryAnswers::Progress(size_t done, size_t total) {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  const bool due = now - lastProgress_ >= std::chrono::milliseconds(sheafexchange::kDeliveryProgressMs);
  // Answers between intervals are dropped, except at the held job and the last one.
  if (!due && done != holdAt_ && done != total) return;
  // Set before the write, so a failed answer also waits out the interval.
  lastProgress_ = now;
  try {
    Put(sheafexchange::DeliveryWritingLine(int(done), int(total)));
  } catch (const Failure& f) {  // progress is a courtesy; the last answer says what happened
    std::cerr << "sheafcast: " << sheafexchange::Printable(f.what()) << std::endl;
  }
}

void DeliveryAnswers::Last(sheafexchange::DeliveryAnswer::Kind kind, size_t done, const std::string& text) {
  try {
    Put(sheafexchange::DeliveryLastLine(kind, int(done), text));
  } catch (const Failure& f) {
    std::cerr << "sheafcast: no answer to the window: " << sheafexchange::Printable(f.what()) << std::endl;
  }
}

void DeliveryAnswers::Put(const std::string& line) const {
  PutFileInPlace(dir_ + "/" + sheafexchange::DeliveryAnswerFileName(command_), line, Lasting::Scratch);
}

}  // namespace sheafcast
