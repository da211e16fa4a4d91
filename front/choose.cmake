# sheafcast_choose: what the command line chooses beyond the plug-in's run:
# which bookmarks (--level, --match, --all, --select), the jobs' file names
# (--name title), the JSON output (--json), the progress line.
add_library(sheafcast_choose STATIC
  ${CMAKE_CURRENT_LIST_DIR}/choose/title_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choose/selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choose/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choose/json_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choose/progress_line.cpp)
target_compile_features(sheafcast_choose PUBLIC cxx_std_17)
target_include_directories(sheafcast_choose PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sheafcast_choose PUBLIC sheaf_exchange Threads::Threads)
