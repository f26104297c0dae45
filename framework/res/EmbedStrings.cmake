# cmake -DRC=strings.rc -DOUT=FrameworkStrings.cpp -P EmbedStrings.cmake
# Turns the STRINGTABLE of a .rc file into a portable C++ table, so code that
# needs no window reads the very texts the resources carry.
file(READ "${RC}" content)
# Split into lines without letting CMake's list syntax see ';', '[' or ']'.
string(REPLACE "\r" "" content "${content}")
string(REPLACE ";" "<sc>" content "${content}")
string(REPLACE "[" "<lb>" content "${content}")
string(REPLACE "]" "<rb>" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(in_table OFF)
set(entries "")
set(last_id -1)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*STRINGTABLE")
    set(in_table ON)
  elseif(in_table AND line MATCHES "^[ \t]*END[ \t]*$")
    set(in_table OFF)
  elseif(in_table AND line MATCHES "^[ \t]*([0-9]+)[ \t]*,[ \t]*\"(.*)\"[ \t]*$")
    set(id ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    if(NOT id GREATER last_id)
      message(FATAL_ERROR "${RC}: string ${id} is out of ascending order")
    endif()
    set(last_id ${id})
    string(REPLACE "<sc>" ";" text "${text}")
    string(REPLACE "<lb>" "[" text "${text}")
    string(REPLACE "<rb>" "]" text "${text}")
    # The resource compiler writes a quote as "" inside a string; C wants \".
    string(REPLACE "\"\"" "\\\"" text "${text}")
    string(APPEND entries "    {${id}, \"${text}\"},\n")
  endif()
endforeach()
set(out "// Generated from ${RC} by EmbedStrings.cmake; do not edit.
#include \"FrameworkStrings.h\"

#include <algorithm>
#include <iterator>

namespace {
struct Entry {
  int32_t id;
  const char* text;
};
const Entry kEntries[] = {
${entries}};
}  // namespace

const char* FrameworkString(int32_t id) {
  auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                             [](const Entry& e, int32_t key) { return e.id < key; });
  return it != std::end(kEntries) && it->id == id ? it->text : nullptr;
}

std::vector<int32_t> FrameworkStringIds() {
  std::vector<int32_t> ids;
  for (const Entry& e : kEntries) ids.push_back(e.id);
  return ids;
}
")
file(WRITE "${OUT}.tmp" "${out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
file(REMOVE "${OUT}.tmp")
