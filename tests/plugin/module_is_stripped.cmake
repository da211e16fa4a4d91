# The module ships lean: no debug sections in it, and a .gnu_debuglink to the
# file that holds them, which is there beside it.
#   cmake -DOBJDUMP=... -DMODULE=.../Sheafcast.api -P module_is_stripped.cmake
execute_process(COMMAND ${OBJDUMP} -h ${MODULE} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the sections of ${MODULE}")
endif()
if(sections MATCHES "\\.debug_")
  message(FATAL_ERROR "${MODULE} holds debug sections:\n${sections}")
endif()
if(NOT sections MATCHES "\\.gnu_debuglink")
  message(FATAL_ERROR "${MODULE} has no .gnu_debuglink")
endif()
if(NOT EXISTS ${MODULE}.debug)
  message(FATAL_ERROR "${MODULE}.debug is missing")
endif()
