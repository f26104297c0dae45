// The deck's written forms of numbers, vary digits and labels: the same
// text on both builds (exponent forms are built by hand, never with %E).
#pragma once
#include <cstdint>
#include <string>

namespace deck {

// Value form of a 32-bit real: below 100000 in magnitude, 5 decimals
// (rounded half away from zero), leading blanks and up to four trailing
// zeros removed, cut (not rounded) to 7 characters, "-" in front of a
// negative value ('0.0', '1.5', '-0.25', '123.456'); from 100000 on, the
// 11-column exponent form with its leading blank (' 0.1235E+06',
// '-0.1235E+06'), its mantissa rounded except where rounding up would leave
// the single-precision range (the largest float is written ' 0.3402E+39', so
// every finite value reads back as a finite float). The decimals are those of the shortest decimal text that
// reads back as the same float, so a value that was read as '1234.57' is
// written '1234.57' again, save after save. "*" for a value that is not finite.
std::string FormatReal(float value);

// Shortest decimal text of the integer, "-" when negative; "*" from a
// magnitude of 100000000 on.
std::string FormatInteger(int32_t value);

// The vary text up to its last character that is neither a blank nor "0",
// followed by one blank (so all zeros give the blank alone).
std::string TrimVaryDigits(const std::string& varyText);

// "/" + the label up to its last non-blank character + "/"; empty for a
// blank label. A label holding "/" gets the first delimiter it lacks.
std::string FormatLabel(const std::string& label);

// Shortest decimal digits of a positive float and the power of ten that
// goes with them: value = 0.DIGITS x 10^exponent.
void ShortestDecimal(float magnitude, std::string* digits, int* exponent);

}  // namespace deck
