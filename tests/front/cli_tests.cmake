# The front program, run as a child process on PDF files made by the
# generator: the jobs it writes or prints, its listing, bad input, faults.
set(cli_support
  ${CMAKE_CURRENT_LIST_DIR}/cli_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli_fixtures.cpp)
foreach(t cli_jobs_test cli_list_test cli_bad_input_test cli_faults_test cli_printer_test cli_choose_test cli_help_test
          cli_window_test cli_reliability_test cli_labels_test cli_preview_test)
  sheaf_native_test(${t} ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${cli_support})
  target_link_libraries(${t} PRIVATE sheafpdfgen_fixtures PkgConfig::QPDF Threads::Threads)
  target_compile_definitions(${t} PRIVATE
    SHEAFCAST_PROGRAM="${SHEAFCAST_BIN}/sheafcast"
    SHEAFCAST_SAMPLE_PDF="${CMAKE_SOURCE_DIR}/samples/sample.pdf"
    CLI_STAND_IN_HOST="${CMAKE_CURRENT_LIST_DIR}/cli_stand_in_host.sh"
    SHEAFCAST_BIN_DIR="${SHEAFCAST_BIN}"
    SHEAFCAST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${t} sheafcast sheafcast_docs)
endforeach()

# The viewer window through the front, typed into on the test's X display.
pkg_check_modules(XTEST IMPORTED_TARGET xtst x11)
if(XTEST_FOUND)
  sheaf_native_test(cli_window_display_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_display_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cli_x_keyboard.cpp ${cli_support})
  target_link_libraries(cli_window_display_test PRIVATE sheafpdfgen_fixtures PkgConfig::QPDF PkgConfig::XTEST
                        Threads::Threads)
  target_compile_definitions(cli_window_display_test PRIVATE
    SHEAFCAST_PROGRAM="${SHEAFCAST_BIN}/sheafcast"
    SHEAFCAST_SAMPLE_PDF="${CMAKE_SOURCE_DIR}/samples/sample.pdf"
    CLI_STAND_IN_HOST="${CMAKE_CURRENT_LIST_DIR}/cli_stand_in_host.sh"
    SHEAFCAST_BIN_DIR="${SHEAFCAST_BIN}")
  add_dependencies(cli_window_display_test sheafcast)
  # It types into the one test display: never beside another test that does.
  set_tests_properties(cli_window_display_test PROPERTIES RESOURCE_LOCK x_display)
else()
  message(STATUS "libxtst-dev missing: the window test through the front is left out")
endif()

# Job options on the CUPS server's printer, read back from its job attributes.
sheaf_native_test(cli_printer_options_test ${CMAKE_CURRENT_LIST_DIR}/cli_printer_options_test.cpp ${cli_support})
target_link_libraries(cli_printer_options_test PRIVATE sheafpdfgen_fixtures PkgConfig::QPDF ${CUPS_LIBRARY}
                      Threads::Threads)
target_include_directories(cli_printer_options_test PRIVATE ${CUPS_INCLUDE_DIR})
target_compile_definitions(cli_printer_options_test PRIVATE
  SHEAFCAST_PROGRAM="${SHEAFCAST_BIN}/sheafcast"
  SHEAFCAST_SAMPLE_PDF="${CMAKE_SOURCE_DIR}/samples/sample.pdf"
  CLI_STAND_IN_HOST="${CMAKE_CURRENT_LIST_DIR}/cli_stand_in_host.sh"
  SHEAFCAST_BIN_DIR="${SHEAFCAST_BIN}"
  SHEAFCAST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(cli_printer_options_test sheafcast)
