# sheafcast_choose: what the command line chooses beyond the plug-in's run:
# which bookmarks (--level, --match, --all, --select), the jobs' file names
# (--name title), the JSON output (--json), the progress line.
add_library(sheafcast_choose STATIC
  choose/utf8.cpp
  choose/title_pattern.cpp
  choose/selection.cpp
  choose/file_names.cpp
  choose/json_output.cpp
  choose/progress_line.cpp)
target_compile_features(sheafcast_choose PUBLIC cxx_std_17)
target_include_directories(sheafcast_choose PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(sheafcast_choose PUBLIC sheaf_exchange Threads::Threads)
