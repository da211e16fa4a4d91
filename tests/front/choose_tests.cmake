# What the command line chooses: selection, file names, JSON, progress line.
sheaf_native_test(choose_selection_test ${CMAKE_CURRENT_LIST_DIR}/choose_selection_test.cpp)
sheaf_native_test(choose_file_names_test ${CMAKE_CURRENT_LIST_DIR}/choose_file_names_test.cpp)
sheaf_native_test(choose_json_test ${CMAKE_CURRENT_LIST_DIR}/choose_json_test.cpp)
sheaf_native_test(choose_progress_test ${CMAKE_CURRENT_LIST_DIR}/choose_progress_test.cpp)
foreach(t choose_selection_test choose_file_names_test choose_json_test choose_progress_test)
  target_link_libraries(${t} PRIVATE sheafcast_choose)
endforeach()
