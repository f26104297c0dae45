// Texts shown to the user from values read from a file. The formats work as
// printf's, with the display rule of every table and text:
// - An invalid value fills its field with stars (three for a field without
//   a width), the one marker: a value that is no number (NaN, infinite), a
//   magnitude no beam line reaches (1e10 and more, in any conversion), or
//   kInvalidValue, which callers pass for what they know to be impossible
//   (a negative beam size).
// - Every figure of a fixed conversion (%f) keeps at least four significant
//   digits: where the format's decimals show fewer (0.002 for 0.0015 rad),
//   it takes more decimals within its field (0.001500), or, where that does
//   not fit, the exponent form with four digits (1.500e-06), built here so
//   both builds print the same text. Whole-number formats (%5.0f) keep
//   their form. A value that is not zero never shows as zero.
// - No number runs into the text before it: a number that fills or
//   overflows its field after a character other than a blank gets one
//   blank in front, so a row still reads back field by field; stars there
//   take the blank inside their field and keep their column.
// The columns after a field stay where they belong while it fits. Files are
// never written through these formats: a value must be written back as it
// was read.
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
// The exponent form of the rule: mantissa with the decimals given, "e", the
// exponent's sign and at least two digits ("-1.234e-05"), the same text on
// both builds.
std::string ExponentForm(double value, int decimals);
// Appends a field made by one of these formats to a row of such fields,
// with the rule's blank in front when neither side has one.
void AppendDisplayField(std::string& out, const std::string& field);
// The same with a format of the string table.
std::string FormatDisplayResText(int32_t id, ...);
