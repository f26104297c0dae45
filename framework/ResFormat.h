// printf-style formatting with a format of the string table, into a
// std::string of any length.
#pragma once
#include <cstdint>
#include <string>

std::string FormatResText(int32_t id, ...);
