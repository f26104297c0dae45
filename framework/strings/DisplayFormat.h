// Texts shown to the user from values read from a file. The formats work as
// printf's, except that a number no beam line reaches fills its field with
// stars: a hostile value shows as invalid, and the columns after it stay
// where they belong. Values that are no number print as today ("nan",
// "inf"). Files are never written through these formats: a value must be
// written back as it was read.
#pragma once
#include <cfloat>
#include <climits>
#include <cstdint>
#include <string>

// A %f value of this magnitude or more is no quantity of a beam line.
constexpr double kLargestShownValue = 1.0e10;
// What a caller passes for a value it knows to be invalid: as a floating
// value (every conversion), as an integer (%d, %i).
constexpr double kInvalidValue = DBL_MAX;
constexpr int32_t kInvalidInteger = INT32_MIN;

std::string FormatDisplay(const char* format, ...);
// The same with a format of the string table.
std::string FormatDisplayResText(int32_t id, ...);
