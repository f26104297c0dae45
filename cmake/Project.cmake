# Shared build rules of the tree.

set(KV_WARNINGS -Wall -Wextra)

if(KV_WINDOWS)
  # Same formatted output on both builds; static runtime so the programs run
  # in a bare Wine prefix.
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX
                          _WIN32_WINNT=0x0601 WINVER=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Sections at page offsets in the file: Wine then maps a program or DLL
  # instead of reading it whole, debug sections included (KALV32.dll with
  # its debug information loaded in 70 ms, so aligned in 3).
  add_link_options(-Wl,--file-alignment=0x1000)
endif()

if(KV_SANITIZE AND NOT KV_WINDOWS)
  # float-cast-overflow: file values converted to integers must be checked
  # first; gcc leaves it out of "undefined".
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# GoogleTest: Debian's packaged library natively, built from Debian's sources
# for the Windows build.
macro(kv_setup_gtest)
  if(KV_WINDOWS)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(KV_GTEST_LIBS GTest::gtest)
    set(KV_GTEST_MAIN GTest::gtest_main)
  else()
    find_package(GTest REQUIRED)
    set(KV_GTEST_LIBS GTest::gtest)
    set(KV_GTEST_MAIN GTest::gtest_main)
  endif()
endmacro()

# kv_target_defaults(target): warnings and include root for every target.
function(kv_target_defaults target)
  target_compile_options(${target} PRIVATE ${KV_WARNINGS})
endfunction()

# kv_add_library(NAME name SOURCES ... [LIBS ...])
# A static library whose headers lie in the calling folder; LIBS are public.
function(kv_add_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_LIBS)
    target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
  endif()
  kv_target_defaults(${L_NAME})
endfunction()

# kv_add_test(NAME name SOURCES ... [LIBS ...] [GUI] [MAIN] [TIMEOUT s]
#             [ARGS ...] [WORKING_DIRECTORY dir])
# One test program, registered with ctest. GUI tests share the one display
# and clipboard, so they never run at the same time. MAIN links gtest_main.
function(kv_add_test)
  cmake_parse_arguments(T "GUI;MAIN;NOGTEST" "NAME;TIMEOUT;WORKING_DIRECTORY" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kv_target_defaults(${T_NAME})
  if(NOT T_NOGTEST)
    target_link_libraries(${T_NAME} PRIVATE ${KV_GTEST_LIBS})
    if(T_MAIN)
      target_link_libraries(${T_NAME} PRIVATE ${KV_GTEST_MAIN})
    endif()
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "WINE_RUN_TIMEOUT=${T_TIMEOUT}")
  if(T_GUI)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK display)
  endif()
endfunction()

# kv_add_golden(NAME name PROGRAM target CASES dir [TIMEOUT s])
# Golden cases of a console program (see scripts/golden); the same cases run
# against the native and the Windows build.
function(kv_add_golden)
  cmake_parse_arguments(G "" "NAME;PROGRAM;CASES;TIMEOUT" "" ${ARGN})
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT 600)
  endif()
  add_test(NAME ${G_NAME}
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/golden $<TARGET_FILE:${G_PROGRAM}> ${G_CASES})
  set_tests_properties(${G_NAME} PROPERTIES TIMEOUT ${G_TIMEOUT})
endfunction()

# kv_delay_import(NAME target DLL file.dll LIB name): an interface target
# that links a delay-import library of a system DLL in place of its import
# library, so that a program loads the DLL at its first call rather than at
# its start (Wine loads each DLL and those it needs slowly). Only for DLLs
# that every Windows has: a missing one would fail at the call.
function(kv_delay_import)
  cmake_parse_arguments(D "" "NAME;DLL;LIB" "" ${ARGN})
  find_library(KV_IMPORT_LIB_${D_LIB} NAMES lib${D_LIB}.a REQUIRED)
  find_program(KV_MINGW_NM NAMES ${KV_MINGW}-nm REQUIRED)
  find_program(KV_MINGW_DLLTOOL NAMES ${KV_MINGW}-dlltool REQUIRED)
  set(out ${CMAKE_BINARY_DIR}/delayimp/lib${D_LIB}_delay.a)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delayimp
    COMMAND ${CMAKE_COMMAND} -DNM=${KV_MINGW_NM} -DDLLTOOL=${KV_MINGW_DLLTOOL}
            -DIMPORT_LIB=${KV_IMPORT_LIB_${D_LIB}} -DDLL=${D_DLL} -DOUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/DelayImportLib.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/DelayImportLib.cmake
    VERBATIM)
  add_custom_target(${D_NAME}_lib DEPENDS ${out})
  add_library(${D_NAME} INTERFACE)
  add_dependencies(${D_NAME} ${D_NAME}_lib)
  target_link_libraries(${D_NAME} INTERFACE ${out} delayimp)
endfunction()
