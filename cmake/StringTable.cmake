# kv_generate_string_table(RC file OUTPUT file.cpp [INCLUDES dir ...])
# Generates, at build time, the C++ table of the resource script's
# STRINGTABLE entries (cmake/GenerateStringTable.cmake); the output defines
# StringTableEntries() as declared in the including folder's StringTable.h.
# Files the script includes are tracked through a depfile. The script is a
# plain dependency, not the MAIN_DEPENDENCY: that would attach the command
# to the .rc source, and a target listing the .rc would no longer compile it.
set(KV_STRING_TABLE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GenerateStringTable.cmake)

function(kv_generate_string_table)
  cmake_parse_arguments(S "" "RC;OUTPUT" "INCLUDES" ${ARGN})
  get_filename_component(rc ${S_RC} ABSOLUTE)
  add_custom_command(
    OUTPUT ${S_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DRC=${rc} -DOUTPUT=${S_OUTPUT}
            "-DINCLUDES=${S_INCLUDES}" -DDEPFILE=${S_OUTPUT}.d
            -P ${KV_STRING_TABLE_SCRIPT}
    DEPENDS ${rc} ${KV_STRING_TABLE_SCRIPT}
    DEPFILE ${S_OUTPUT}.d
    COMMENT "Generating the string table of ${S_RC}"
    VERBATIM)
endfunction()
