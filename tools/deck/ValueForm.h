// The deck's written forms of numbers, vary digits and labels: the same
// text on both builds (exponent forms are built by hand, never with %E).
#pragma once
#include <cstdint>
#include <string>

namespace deck {

// Value form of a 32-bit real: below 100000 in magnitude, 5 decimals
// (rounded half away from zero), leading blanks and up to four trailing
// zeros removed, cut (not rounded) to 7 characters and the zeros the cut
// leaves at its end removed (one decimal kept), "-" in front of a
// negative value ('0.0', '1.5', '-0.25', '123.456'); from 100000 on, and for
// a small value whose decimals would say it less well than 4 digits do
// (0.000004, 0.0000051, 0.0012345), the 11-column exponent form with its
// leading blank (' 0.1235E+06', '-0.1235E+06', ' 0.4000E-05'), its mantissa
// rounded except where rounding up would leave the single-precision range
// (the largest float is written ' 0.3402E+39', so every finite value reads
// back as a finite float). So no value but 0 is written as 0, and none
// moves by more than half a unit in its fourth digit; an exponent form
// whose rounded digits five decimals say exactly is written fixed
// (0.00099995 as '0.001'), as the value read back is. The digits are those
// of the shortest decimal text that reads back as the same float, so a
// value that was read as '1234.57' is written '1234.57' again, save after
// save. "*" for a value that is not finite.
std::string FormatReal(float value);

// True when `written` lies within half a unit in the fourth significant
// digit of `value`, and is 0 only for a 0: what the value form keeps of a
// value (save at the edge of the float range, where its mantissa is cut).
bool WithinValueForm(float value, double written);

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
