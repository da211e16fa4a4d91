# Standard output for results, standard error for the host's lines, -q, "-"
# for standard input, --version.
sheaf_front_test(cli_standard_output_test ${CMAKE_CURRENT_LIST_DIR}/cli_standard_output_test.cpp)
target_link_libraries(cli_standard_output_test PRIVATE sheafcast_report)
