// What every fuzz target defines: libFuzzer's entry point, called with one
// input at a time. The same target links with libFuzzer (the fuzz build)
// or with replay_main.cpp (the native tests replay the kept inputs).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A property the target checks broke: abort, so that both libFuzzer and
// the replay runner report the input.
#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) FuzzCheckFailed(#condition, __FILE__, __LINE__); \
  } while (false)

[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);
