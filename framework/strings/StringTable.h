// The framework's string table for portable code. The entries are generated
// at build time from the resource script (res/strings.rc and what the main
// script adds), so they are the very texts the Win32 program loads.
#pragma once
#include <cstddef>
#include <cstdint>

struct StringTableEntry {
  int32_t id;
  const char* text;
};

// Every entry, sorted by id (generated).
const StringTableEntry* StringTableEntries(size_t* count);

// The text of string id; the empty text when the table has no such entry.
// The text lives as long as the program.
const char* ResText(int32_t id);
