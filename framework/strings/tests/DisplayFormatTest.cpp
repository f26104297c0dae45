// Shown texts: numbers no beam line reaches fill their field with stars;
// everything else prints as printf prints it.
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
      {"[%10.2e]", 1e30, "[  1.00e+30]"},  // an exponent form shows any magnitude
      {"[%10.2e]", kInvalidValue, "[**********]"},
      {"[%9.3f]", NAN, "[      nan]"},
      {"[%9.3f]", -INFINITY, "[     -inf]"},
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
