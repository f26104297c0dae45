# cmake -DNM=... -DDLLTOOL=... -DIMPORT_LIB=... -DDLL=... -DOUT=... -P DelayImportLib.cmake
# Writes a delay-import library of DLL with every function the ordinary
# import library names.
execute_process(COMMAND ${NM} ${IMPORT_LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${IMPORT_LIB} failed")
endif()
string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
set(def "LIBRARY ${DLL}\nEXPORTS\n")
list(REMOVE_DUPLICATES imports)
foreach(entry IN LISTS imports)
  string(REPLACE " I __imp_" "" name "${entry}")
  string(APPEND def "${name}\n")
endforeach()
file(WRITE ${OUT}.def "${def}")
execute_process(COMMAND ${DLLTOOL} --def ${OUT}.def --dllname ${DLL} --output-delaylib ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed for ${DLL}")
endif()
