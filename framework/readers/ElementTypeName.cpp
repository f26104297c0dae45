/*
 * Looks up an element type code's display name by a linear search of a fixed table from codes to
 * string-table ids.
 */
#include "ElementTypeName.h"

#include "StringTable.h"

namespace {
struct NameEntry {
  int32_t code;
  int32_t stringId;
};
const NameEntry kNames[] = {
    {1, 6277},  {2, 6278},  {3, 6279},  {4, 6280},  {5, 6281},    {6, 6282},    {7, 6283},
    {11, 6284}, {12, 6285}, {14, 6286}, {18, 6287}, {19, 6288},   {20, 6289},   {21, 6290},
    {22, 16290}, {23, 6291}, {30, 6292}, {102, 6293}, {104, 16293}, {105, 16292},
};
}  // namespace

// Codes not in the table give "", which callers test with *name to skip unnamed records.
const char* ElementTypeName(int32_t code) {
  for (const NameEntry& e : kNames)
    if (e.code == code) return ResText(e.stringId);
  return "";
}
