// Switches only tests set, through the environment: each holds work open at
// a point until the test has acted (a key, a signal, the time limit passing),
// so that a test that acts while work is in progress never races it, however
// fast or slow the machine. Unset, nothing is held. Every hold is bounded:
// after kTestHoldBoundMs the work goes on as if never held. Plain C++.
#pragma once

#include <cstdlib>

namespace sheafexchange {

// The host's viewer window, printing a command: once this many jobs are
// printed it holds the print, taking the person's input as it does while
// printing, until the person stops the command (Escape, Cancel, Alt+F4).
constexpr char kHoldPrintAtJobVariable[] = "SHEAFCAST_TEST_HOLD_PRINT_AT_JOB";

// The front, writing a command's job files (on the command line or for the
// viewer window): once this many are written it holds, until the writing is
// stopped: a signal, the run's time limit, or the window's word to stop
// (Escape, Cancel, Alt+F4 in the window).
constexpr char kHoldWritingAtJobVariable[] = "SHEAFCAST_TEST_HOLD_WRITING_AT_JOB";

// The front, reading a file the viewer window asked for: it makes the file
// this variable names, then holds before reading, until a signal or the
// run's time limit ends the program.
constexpr char kHoldReadingVariable[] = "SHEAFCAST_TEST_HOLD_READING";

constexpr unsigned kTestHoldBoundMs = 60000;

// The job a hold is at, from its variable; 0 (none) when unset or not a
// whole number above 0.
inline unsigned long TestHoldAtJob(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  return *end == '\0' ? n : 0;
}

}  // namespace sheafexchange
