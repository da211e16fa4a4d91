# sheafcast, the front program (native): options with CLI11, the PDF through
# sheafpdf (libqpdf), print jobs to CUPS through libcups.
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)

add_executable(sheafcast
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signal_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cups_printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_table.cpp)
target_include_directories(sheafcast PRIVATE ${CMAKE_SOURCE_DIR} ${CUPS_INCLUDE_DIR})
# The launcher is found in the tree the program was built from (SHEAFCAST_ROOT overrides).
target_compile_definitions(sheafcast PRIVATE SHEAFCAST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(sheafcast PRIVATE sheafpdf sheaf_exchange ${CUPS_LIBRARY} Threads::Threads)
