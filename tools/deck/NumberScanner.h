// The one grammar of "is a number" on both builds: optional sign, digits
// with an optional point (at least one digit), optional exponent E/e/D/d with
// optional sign and digits. No inf, nan or hex.
#pragma once
#include <cstdint>
#include <string>

namespace numbers {

// Length of the number at text[pos..], 0 when none starts there.
size_t ScanNumber(const char* text, size_t length, size_t pos = 0);

// True when the whole text (blanks around allowed) is one number; the value
// goes to *value.
bool ParseNumber(const std::string& text, double* value);

// Value of the number text that ScanNumber accepted (locale-independent).
double NumberValue(const char* text, size_t length);

// An integer written in a fixed field: blanks anywhere are ignored, an
// all-blank field is 0, an optional sign, then digits only. False for any
// other text or a value beyond 32 bits.
bool ParseIntegerField(const std::string& text, int32_t* value);

// A scanned value as an integer, truncated toward zero: false (and *value
// untouched) for NaN, infinities and anything beyond 32 bits, which a plain
// cast would turn into an arbitrary number.
bool ToInt32(double v, int32_t* value);

}  // namespace numbers
