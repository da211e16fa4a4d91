# The fuzz build: only the fuzz targets (tests/fuzz) and what they read
# with, compiled by clang with ASan and UBSan, the project's own code also
# instrumented for libFuzzer's coverage; and the fixture generator, whose
# files seed the targets. scripts/fuzz.sh configures and runs it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(sheaf_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${sheaf_sanitizers} -g)
add_link_options(${sheaf_sanitizers})

add_subdirectory(front/pdf)
target_compile_options(sheafpdf PRIVATE -fsanitize=fuzzer-no-link)
add_subdirectory(tools/pdfgen)
add_subdirectory(tests/fuzz)
