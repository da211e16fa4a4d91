# The viewer window's Print Setup: its request line and answer as both sides
# read them, and the window driven through the front onto the CUPS server.
sheaf_native_test(print_setup_line_test ${CMAKE_CURRENT_LIST_DIR}/print_setup_line_test.cpp)

sheaf_window_person_test(cli_window_print_setup_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_print_setup_test.cpp)
if(TARGET cli_window_print_setup_test)
  target_link_libraries(cli_window_print_setup_test PRIVATE ${CUPS_LIBRARY})
  target_include_directories(cli_window_print_setup_test PRIVATE ${CUPS_INCLUDE_DIR})
endif()
