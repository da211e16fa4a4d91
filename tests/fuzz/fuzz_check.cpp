/*
 * Prints the broken condition and its place, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

void FuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}
