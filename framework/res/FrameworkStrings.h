// The framework's string table for portable code, generated from strings.rc.
#pragma once
#include <cstdint>
#include <vector>

// The text of a string id, or null when the table has none.
const char* FrameworkString(int32_t id);

// Every id of the table in ascending order (the resource check walks them).
std::vector<int32_t> FrameworkStringIds();
