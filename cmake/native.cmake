# The Linux side: the front on libqpdf, the fixture generator, their tests.
set(SHEAFCAST_BIN ${CMAKE_BINARY_DIR}/bin CACHE PATH "folder of the Windows build's programs; native programs land there too")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${SHEAFCAST_BIN})
add_compile_options(-Wall -Wextra)

find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
find_package(Threads REQUIRED)

# The header the front and the host program share.
add_library(sheaf_exchange INTERFACE)
target_include_directories(sheaf_exchange INTERFACE ${CMAKE_SOURCE_DIR})

# Or, with SHEAFCAST_FUZZ, the fuzz targets alone (clang, libFuzzer).
if(SHEAFCAST_FUZZ)
  include(cmake/fuzz.cmake)
  return()
endif()

add_subdirectory(front)
add_subdirectory(tools/pdfgen)

enable_testing()
find_package(GTest REQUIRED)
add_subdirectory(tests/person)
add_subdirectory(tests/front)
add_subdirectory(tests/fuzz)
add_subdirectory(bench/front)

include(cmake/install.cmake)
