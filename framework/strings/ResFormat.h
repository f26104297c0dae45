// printf-style formatting with a format of the string table, into a
// std::string of any length.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

std::string FormatResText(int32_t id, ...);

// A value read from a file, ready for %f: a NaN of either sign prints as
// "nan" on both builds (the C runtimes disagree on "-nan").
inline double Printable(double value) { return std::isnan(value) ? std::fabs(value) : value; }
