// Texts shown to the user from values read from a file. The formats work as
// printf's, except that an invalid value fills its field with stars (three
// for a field without a width), the one marker of every table and text: a
// value that is no number (NaN, infinite), a magnitude no beam line reaches
// (1e10 and more, in any conversion), or kInvalidValue, which callers pass
// for what they know to be impossible (a negative beam size). The columns
// after it stay where they belong. Files are never written through these
// formats: a value must be written back as it was read.
#pragma once
#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

// A value of this magnitude or more is no quantity of a beam line.
constexpr double kLargestShownValue = 1.0e10;
// What a caller passes for a value it knows to be invalid: as a floating
// value (every conversion), as an integer (%d, %i).
constexpr double kInvalidValue = DBL_MAX;
constexpr int32_t kInvalidInteger = INT32_MIN;

std::string FormatDisplay(const char* format, ...);
// The same with a format of the string table.
std::string FormatDisplayResText(int32_t id, ...);
