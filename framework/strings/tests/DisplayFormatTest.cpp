// Shown texts: invalid numbers (no number, or none a beam line reaches)
// fill their field with stars; everything else prints as printf prints it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DisplayFormat.h"
#include "StringTable.h"

namespace {

TEST(DisplayFormat, HugeAndInvalidValuesFillTheirField) {
  struct Case {
    const char* format;
    double value;
    const char* want;
  } cases[] = {
      {"[%9.3f]", 1.5, "[    1.500]"},
      {"[%9.3f]", -123456.5, "[-123456.500]"},  // wide but real: printed whole
      {"[%9.3f]", 1e30, "[*********]"},
      {"[%9.3f]", -1e10, "[*********]"},
      {"[%9.3f]", 9.9e9, "[9900000000.000]"},
      {"[%-7.2f]", 3e38, "[*******]"},
      {"[%f]", 1e12, "[***]"},
      {"[%6.2f]", kInvalidValue, "[******]"},
      // One rule for every conversion: no quantity of a beam line, no number.
      {"[%10.2e]", 1e30, "[**********]"},
      {"[%10.2e]", 1.5e9, "[  1.50e+09]"},
      {"[%10.2e]", -1e-30, "[ -1.00e-30]"},
      {"[%10.2e]", kInvalidValue, "[**********]"},
      {"[%g]", 1e10, "[***]"},
      {"[%9.3f]", NAN, "[*********]"},
      {"[%9.3f]", -NAN, "[*********]"},
      {"[%9.3f]", INFINITY, "[*********]"},
      {"[%-6.1f|]", -INFINITY, "[******|]"},
      {"[%e]", NAN, "[***]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDisplay(c.format, c.value), c.want) << c.format << " " << c.value;
}

// A value that is not zero never shows as zero: where the fixed form has no
// digit for it, the exponent form of the same width does.
TEST(DisplayFormat, SmallValuesKeepADigit) {
  struct Case {
    const char* format;
    double value;
    const char* want;
  } cases[] = {
      {"[%10.3f]", 0.0003, "[3.0000e-04]"},
      {"[%10.3f]", -0.0003, "[-3.000e-04]"},
      {"[%10.3f]", 0.0005, "[     0.001]"},  // the fixed form has its digit
      {"[%10.3f]", 0.0, "[     0.000]"},
      {"[%10.3f]", -0.0, "[    -0.000]"},
      {"[%7.2f]", 1e-6, "[1.0e-06]"},
      {"[%6.2f]", 0.0017, "[ 2e-03]"},
      {"[%5.1f]", -0.01, "[-1e-02]"},      // wider than its field, as a wide number is
      {"[%-9.4f|]", 2e-5, "[2.000e-05|]"},
      {"[%8.5f]", 1e-6, "[1.00e-06]"},
      {"[%f]", 1e-9, "[1.000000e-09]"},
      {"[%+8.2f]", 0.001, "[+1.0e-03]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDisplay(c.format, c.value), c.want) << c.format << " " << c.value;
}

TEST(DisplayFormat, IntegersTextsAndMixedFormats) {
  EXPECT_EQ(FormatDisplay("%4d|%4d|%d", 3, kInvalidInteger, kInvalidInteger), "   3|****|***");
  EXPECT_EQ(FormatDisplay("%ld %7ld", 12L, -5L), "12      -5");
  EXPECT_EQ(FormatDisplay("%s=%-4s|%c%%", "a", "bc", 'x'), "a=bc  |x%");
  EXPECT_EQ(FormatDisplay("%*.*f|%s", 8, 2, 1.0, "z"), "    1.00|z");
  EXPECT_EQ(FormatDisplay("%s %7.3f %s %4d %10.2f", "*SLIT*", 1e30, "m", kInvalidInteger, -2.5),
            "*SLIT* ******* m ****      -2.50");
  EXPECT_EQ(FormatDisplay("cut %", 1), "cut %");
  EXPECT_EQ(FormatDisplay(nullptr), "");
}

TEST(DisplayFormat, StringTableFormats) {
  EXPECT_EQ(FormatDisplayResText(6173, 1e30, "mm"), "x    =*********** mm");
  EXPECT_EQ(FormatDisplayResText(6173, 0.25, "mm"), std::string(ResText(6173)).substr(0, 6) + "      0.250 mm");
}

}  // namespace
