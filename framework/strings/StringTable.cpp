/*
 * Finds a string's text by binary search over the generated entries, which works only while they
 * stay sorted by id.
 */
#include "StringTable.h"

#include <algorithm>

const char* ResText(int32_t id) {
  size_t count = 0;
  const StringTableEntry* entries = StringTableEntries(&count);
  const StringTableEntry* end = entries + count;
  const StringTableEntry* it = std::lower_bound(
      entries, end, id, [](const StringTableEntry& e, int32_t wanted) { return e.id < wanted; });
  return it != end && it->id == id ? it->text : "";
}
