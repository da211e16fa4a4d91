# The front's rooms that are tested on their own, each a library:
# choose/ (which bookmarks: --level, --match, --all, --select),
# report/ (the JSON output, the progress line), deliver/'s naming of the
# jobs' files (--name title), and options/' table of the options.
add_library(sheafcast_choose STATIC
  ${CMAKE_CURRENT_LIST_DIR}/choose/title_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choose/selection.cpp)
add_library(sheafcast_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/report/json_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/progress_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/printer_listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/host_line.cpp)
add_library(sheafcast_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/options/option_table.cpp)
add_library(sheafcast_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/deliver/file_names.cpp)
# --match runs on RE2: linear time, UTF-8, case folding beyond ASCII.
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
target_link_libraries(sheafcast_choose PRIVATE PkgConfig::RE2)
foreach(part sheafcast_choose sheafcast_report sheafcast_names sheafcast_options)
  target_compile_features(${part} PUBLIC cxx_std_17)
  target_include_directories(${part} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${part} PUBLIC sheaf_exchange Threads::Threads)
endforeach()
