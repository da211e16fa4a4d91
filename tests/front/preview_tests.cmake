# What a selection prints, summed up before it prints.
sheaf_native_test(preview_summary_test ${CMAKE_CURRENT_LIST_DIR}/preview_summary_test.cpp)
