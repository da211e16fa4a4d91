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
  ${CMAKE_CURRENT_LIST_DIR}/modes/window_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/signal_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/file_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/stop_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/pdf_reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/password_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/host_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/program_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/pe_version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modes/version_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/standard_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/display_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/process_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host/host_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/output_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/cups_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/printer_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/queue_ppd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/job_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/cups_printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report/listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/job_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deliver/job_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/page_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/page_alone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/delivery_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_documents.cpp)
target_include_directories(sheafcast PRIVATE ${CMAKE_SOURCE_DIR} ${CUPS_INCLUDE_DIR})
# The program finds its parts from its own place: beside it in a build, or
# in the installed parts folder, named relative to the installed program's.
include(GNUInstallDirs)
set(SHEAFCAST_PARTS_DIR lib/sheafcast CACHE STRING
    "where the host, the module, the trace viewer and the Wine launcher are installed, under the prefix")
file(RELATIVE_PATH parts_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${SHEAFCAST_PARTS_DIR})
target_compile_definitions(sheafcast PRIVATE SHEAFCAST_PARTS_FROM_BIN="${parts_from_bin}")
target_link_libraries(sheafcast PRIVATE sheafcast_options sheafcast_choose sheafcast_report sheafcast_names sheafpdf sheaf_exchange ${CUPS_LIBRARY} Threads::Threads)

# The manual page and the bash completion: their option parts generated
# from the option table into the kept files' copies beside the program. The
# kept files must equal those copies (cli_help_test checks);
# update_sheafcast_docs copies them back after the table changed.
add_executable(sheafcast_options_doc ${CMAKE_CURRENT_LIST_DIR}/options/options_doc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run/file_writes.cpp)
target_link_libraries(sheafcast_options_doc PRIVATE sheafcast_options)
set(sheafcast_docs)
foreach(doc manual:sheafcast.1 completion:sheafcast.bash-completion)
  string(REPLACE ":" ";" pair ${doc})
  list(GET pair 0 kind)
  list(GET pair 1 file)
  add_custom_command(OUTPUT ${SHEAFCAST_BIN}/${file}
    COMMAND sheafcast_options_doc ${kind} ${CMAKE_CURRENT_LIST_DIR}/${file} ${SHEAFCAST_BIN}/${file}
    DEPENDS sheafcast_options_doc ${CMAKE_CURRENT_LIST_DIR}/${file}
    COMMENT "Generating the options of ${file}")
  list(APPEND sheafcast_docs ${SHEAFCAST_BIN}/${file})
endforeach()
add_custom_target(sheafcast_docs ALL DEPENDS ${sheafcast_docs})
add_custom_target(update_sheafcast_docs
  COMMAND ${CMAKE_COMMAND} -E copy ${SHEAFCAST_BIN}/sheafcast.1 ${SHEAFCAST_BIN}/sheafcast.bash-completion
          ${CMAKE_CURRENT_LIST_DIR}
  DEPENDS sheafcast_docs)

# The Wine launcher beside the program in a build, as it is installed beside
# the host: one script, run from the build and from the installed parts folder.
add_custom_command(OUTPUT ${SHEAFCAST_BIN}/with_wine.sh
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/scripts/with_wine.sh ${SHEAFCAST_BIN}/with_wine.sh
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/with_wine.sh
  COMMENT "Copying the Wine launcher beside the program")
add_custom_target(sheafcast_launcher ALL DEPENDS ${SHEAFCAST_BIN}/with_wine.sh)
