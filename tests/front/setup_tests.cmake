# The viewer window's Print Setup: its request line and answer as both sides
# read them, and the window driven through the front onto the CUPS server.
sheaf_native_test(print_setup_line_test ${CMAKE_CURRENT_LIST_DIR}/print_setup_line_test.cpp)

pkg_check_modules(XTEST IMPORTED_TARGET xtst x11)
if(XTEST_FOUND)
  sheaf_native_test(cli_window_print_setup_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_print_setup_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cli_x_keyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/cli_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cli_fixtures.cpp)
  target_link_libraries(cli_window_print_setup_test PRIVATE sheafpdfgen_fixtures PkgConfig::QPDF PkgConfig::XTEST
                        ${CUPS_LIBRARY} Threads::Threads)
  target_include_directories(cli_window_print_setup_test PRIVATE ${CUPS_INCLUDE_DIR})
  target_compile_definitions(cli_window_print_setup_test PRIVATE
    SHEAFCAST_PROGRAM="${SHEAFCAST_BIN}/sheafcast"
    SHEAFCAST_SAMPLE_PDF="${CMAKE_SOURCE_DIR}/samples/sample.pdf"
    CLI_STAND_IN_HOST="${CMAKE_CURRENT_LIST_DIR}/cli_stand_in_host.sh"
    SHEAFCAST_BIN_DIR="${SHEAFCAST_BIN}")
  add_dependencies(cli_window_print_setup_test sheafcast)
  # It types into the one test display: never beside another test that does.
  set_tests_properties(cli_window_print_setup_test PROPERTIES RESOURCE_LOCK x_display)
endif()
