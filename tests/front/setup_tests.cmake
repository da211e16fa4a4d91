# The viewer window's Print Setup: its request line and answer as both sides
# read them, and the window driven through the front onto the CUPS server.
sheaf_native_test(print_setup_line_test ${CMAKE_CURRENT_LIST_DIR}/print_setup_line_test.cpp)
