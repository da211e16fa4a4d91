# Resource scripts of the programs that run under Wine. llvm-rc writes the
# .res (dialog templates with the predefined class atoms, the icon control's
# size); windres only wraps the .res as a COFF object the linker takes.
# llvm-rc reads any argument starting with "/" as a possible option, so an
# absolute input path such as /ci/... or /data/... would be taken for /c or
# /d: "--" ends the options before the input file.
find_program(LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
find_program(WINDRES NAMES i686-w64-mingw32-windres REQUIRED)

# sheaf_resource_object(<target> <object> <script.rc> [INCLUDES dir...] [DEPENDS file...])
# compiles the script into <object> (a path), made by the custom target <target>.
function(sheaf_resource_object target object script)
  cmake_parse_arguments(arg "" "" "INCLUDES;DEPENDS" ${ARGN})
  get_filename_component(res ${object} NAME_WLE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${res}.res)
  set(includes)
  foreach(dir ${arg_INCLUDES})
    list(APPEND includes /I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${LLVM_RC} /nologo ${includes} /FO ${res} -- ${script}
    COMMAND ${WINDRES} -J res -O coff -i ${res} -o ${object}
    DEPENDS ${script} ${arg_DEPENDS}
    COMMENT "Compiling the resources of ${target}")
  add_custom_target(${target} DEPENDS ${object})
endfunction()
