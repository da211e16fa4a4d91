# What the command line chooses: selection, file names, JSON, progress line.
sheaf_native_test(choose_selection_test ${CMAKE_CURRENT_LIST_DIR}/choose_selection_test.cpp)
sheaf_native_test(choose_file_names_test ${CMAKE_CURRENT_LIST_DIR}/choose_file_names_test.cpp)
sheaf_native_test(choose_json_test ${CMAKE_CURRENT_LIST_DIR}/choose_json_test.cpp)
sheaf_native_test(choose_progress_test ${CMAKE_CURRENT_LIST_DIR}/choose_progress_test.cpp)
target_link_libraries(choose_selection_test PRIVATE sheafcast_choose)
target_link_libraries(choose_file_names_test PRIVATE sheafcast_names)
target_link_libraries(choose_json_test PRIVATE sheafcast_report)
target_link_libraries(choose_progress_test PRIVATE sheafcast_report)
