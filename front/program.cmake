# sheafcast, the front program (native): options with CLI11, the PDF through
# sheafpdf (libqpdf), print jobs to CUPS through libcups, the parts tested on
# their own (parts.cmake). Its manual page and bash completion go beside it.
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)

add_executable(sheafcast
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/run_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/prepared_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/list_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/command_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/signal_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/host_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/process_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/host_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/output_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/cups_printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/job_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/job_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/page_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_session.cpp)
target_include_directories(sheafcast PRIVATE ${CMAKE_SOURCE_DIR} ${CUPS_INCLUDE_DIR})
# The launcher is found in the tree the program was built from (SHEAFCAST_ROOT overrides).
target_compile_definitions(sheafcast PRIVATE SHEAFCAST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(sheafcast PRIVATE sheafcast_choose sheafcast_report sheafcast_names sheafpdf sheaf_exchange ${CUPS_LIBRARY} Threads::Threads)

# Copied at configure time, and again whenever they change (configure_file
# makes them a dependency of the configuration).
configure_file(${CMAKE_CURRENT_LIST_DIR}/sheafcast.1 ${SHEAFCAST_BIN}/sheafcast.1 COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sheafcast.bash-completion ${SHEAFCAST_BIN}/sheafcast.bash-completion COPYONLY)

# The program itself needs sheafhost.exe and the module beside it, so it runs
# from SHEAFCAST_BIN; what a shell and man find is installed.
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sheafcast.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sheafcast.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sheafcast)
