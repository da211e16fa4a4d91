# How the front starts the host and stops waiting for it: a daemon holding the
# host's pipes, the warm wineserver runs share, what a run leaves behind.
sheaf_native_test(host_start_test ${CMAKE_CURRENT_LIST_DIR}/host_start_test.cpp ${cli_support})
target_link_libraries(host_start_test PRIVATE sheafpdfgen_fixtures PkgConfig::QPDF Threads::Threads)
target_compile_definitions(host_start_test PRIVATE
  SHEAFCAST_PROGRAM="${SHEAFCAST_BIN}/sheafcast"
  SHEAFCAST_SAMPLE_PDF="${CMAKE_SOURCE_DIR}/samples/sample.pdf"
  CLI_STAND_IN_HOST="${CMAKE_CURRENT_LIST_DIR}/cli_stand_in_host.sh"
  HOST_START_STAND_IN="${CMAKE_CURRENT_LIST_DIR}/host_start_stand_in.sh"
  SHEAFCAST_BIN_DIR="${SHEAFCAST_BIN}")
add_dependencies(host_start_test sheafcast)
