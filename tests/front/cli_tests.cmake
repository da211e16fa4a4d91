# The front program, run as a child process on PDF files made by the
# generator: the jobs it writes or prints, its listing, bad input, faults.
foreach(t cli_jobs_test cli_list_test cli_bad_input_test cli_faults_test cli_printer_test cli_printer_stall_test cli_host_lines_test
          cli_choose_test cli_help_test cli_window_test cli_reliability_test cli_labels_test cli_preview_test
          cli_many_runs_test)
  sheaf_front_test(${t} ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp)
  add_dependencies(${t} sheafcast_docs)
endforeach()

# What a job's file keeps of its document, through the front; a password
# typed at a pseudo-terminal.
sheaf_front_test(cli_job_documents_test ${CMAKE_CURRENT_LIST_DIR}/cli_job_documents_test.cpp)
target_link_libraries(cli_job_documents_test PRIVATE sheafpdf util)
add_dependencies(cli_job_documents_test sheafcast_docs)

# The viewer window through the front, typed into on the test's X display.
sheaf_window_person_test(cli_window_display_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_display_test.cpp)
sheaf_window_person_test(cli_window_stop_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_stop_test.cpp)
sheaf_window_person_test(cli_window_open_test ${CMAKE_CURRENT_LIST_DIR}/cli_window_open_test.cpp)

# Job options on the CUPS server's printer, read back from its job attributes.
sheaf_front_test(cli_printer_options_test ${CMAKE_CURRENT_LIST_DIR}/cli_printer_options_test.cpp)
target_link_libraries(cli_printer_options_test PRIVATE ${CUPS_LIBRARY})
target_include_directories(cli_printer_options_test PRIVATE ${CUPS_INCLUDE_DIR})

# Printing as lp prints, on a real IPP Everywhere printer the test starts (ippeveprinter).
sheaf_front_test(cli_printer_lp_test ${CMAKE_CURRENT_LIST_DIR}/cli_printer_lp_test.cpp)
target_link_libraries(cli_printer_lp_test PRIVATE ${CUPS_LIBRARY})
target_include_directories(cli_printer_lp_test PRIVATE ${CUPS_INCLUDE_DIR})
