// Waiting on a condition, bounded: what the tests and the benchmark do in
// place of a fixed sleep.
#pragma once

#include <chrono>
#include <thread>

namespace sheafperson {

// Polls `done` until it holds or `limit` has passed; whether it held.
template <typename Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit,
             std::chrono::milliseconds poll = std::chrono::milliseconds(50)) {
  for (auto end = std::chrono::steady_clock::now() + limit;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace sheafperson
