// Numbers in the plot's own texts (the header line, the element settings,
// the display parameters' edits): the display formats' rules (stars for a
// number no beam line reaches), and a value that is not zero keeps a digit:
// where its fixed form would show none ("0.00" for 0.004) the exponent form
// of the same width shows it, with as many decimals as that width holds.
#pragma once
#include <cstdint>
#include <string>

namespace plottext {

// value in "%<width>.<precision>f", or as above.
std::string Number(int width, int precision, double value);

// printf-style, with every %f conversion through Number and the others as
// the display formats print them.
std::string Format(const char* format, ...);
// The same with a format of the string table.
std::string FormatResText(int32_t id, ...);

}  // namespace plottext
