// Shown texts: invalid numbers (no number, or none a beam line reaches)
// fill their field with stars; everything else prints as printf prints it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
      {"|%9.3f|", 1.5, "|    1.500|"},
      {"|%9.3f|", -123456.5, "| -123456.500|"},  // wide but real: printed whole, a blank before it
      {"|%9.3f|", 1e30, "| ********|"},  // the blank inside the field
      {"|%9.3f|", -1e10, "| ********|"},
      {"|%9.3f|", 9.9e9, "| 9900000000.000|"},
      {"|%-7.2f|", 3e38, "| ******|"},
      {"|%f|", 1e12, "| ***|"},  // no width: three stars
      {" %6.2f", kInvalidValue, " ******"},
      // One rule for every conversion: no quantity of a beam line, no number.
      {" %10.2e", 1e30, " **********"},
      {" %10.2e", 1.5e9, "   1.50e+09"},
      {" %10.2e", -1e-30, "  -1.00e-30"},
      {" %10.2e", kInvalidValue, " **********"},
      {" %g", 1e10, " ***"},
      {" %9.3f", NAN, " *********"},
      {" %9.3f", -NAN, " *********"},
      {" %9.3f", INFINITY, " *********"},
      {" %-6.1f|", -INFINITY, " ******|"},
      {" %e", NAN, " ***"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDisplay(c.format, c.value), c.want) << c.format << " " << c.value;
}

// Every figure keeps four significant digits: more decimals where the field
// has room, else the exponent form; whole-number formats keep theirs.
TEST(DisplayFormat, FiguresKeepFourDigits) {
  struct Case {
    const char* format;
    double value;
    const char* want;
  } cases[] = {
      {" x'  %10.3f rad", 0.0015, " x'    0.001500 rad"},
      {" dp/p%10.3f N", 0.0005, " dp/p 0.0005000 N"},
      {" R26 %10.3f", 1.2e-5, " R26 0.00001200"},
      {" R26 %10.3f", 1.2e-6, " R26  1.200e-06"},
      {" R26 %10.3f", -1.2e-6, " R26 -1.200e-06"},
      {"x'   =%11.3f", 0.006333, "x'   =   0.006333"},
      {"%10.3f", 0.0003, " 0.0003000"},
      {"%10.3f", -0.0003, "-0.0003000"},
      {"%10.3f", 0.5, "    0.5000"},
      {"%10.3f", 12.5, "    12.500"},
      {"%10.3f", 1234.5678, "  1234.568"},
      {"%10.3f", 0.0, "     0.000"},
      {"%10.3f", -0.0, "    -0.000"},
      {"%7.2f", 1.349, "  1.349"},
      {"%7.2f", 1e-6, "1.000e-06"},        // neither fits: the shorter
      {"%6.2f", 0.0017, "0.001700"},
      {"%5.1f", -0.01, "-0.01000"},
      {"%-9.4f|", 2e-5, "2.000e-05|"},
      {"%8.5f", 1e-6, "1.000e-06"},       // shorter than 0.000001000
      {"%f", 1e-9, "1.000e-09"},
      {"%+8.2f", 0.001, "+0.001000"},
      {"%+10.2f", 1e-8, "+1.000e-08"},
      {"%010.2f", 1e-8, "01.000e-08"},
      {"%.3f", 0.5, "0.5000"},
      {"%.3f", 1e-9, "1.000e-09"},
      {"%5.0f", 3.0, "    3"},            // whole numbers stay whole
      {"%5.0f", 0.3, "3.000e-01"},        // ... but a value is never shown as zero
      {"%10.4f", 2.4868e-05, "0.00002487"},
      {"%10.4f", 9.99996e-5, " 0.0001000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDisplay(c.format, c.value), c.want) << c.format << " " << c.value;
}

TEST(DisplayFormat, ExponentFormIsBuiltByHand) {
  EXPECT_EQ(ExponentForm(1.5e-3, 3), "1.500e-03");
  EXPECT_EQ(ExponentForm(-2.4868e-05, 3), "-2.487e-05");
  EXPECT_EQ(ExponentForm(9.99996e-5, 3), "1.000e-04");
  EXPECT_EQ(ExponentForm(1e-100, 3), "1.000e-100");
  EXPECT_EQ(ExponentForm(1e-45, 2), "1.00e-45");
  EXPECT_EQ(ExponentForm(123456.0, 3), "1.235e+05");
  EXPECT_EQ(ExponentForm(0.0, 3), "0.000e+00");
  EXPECT_EQ(ExponentForm(1000.0, 0), "1e+03");
}

// Numbers that fill or overflow their fields keep a blank in front, so a
// row reads back into as many numbers as were written.
TEST(DisplayFormat, NumbersNeverRunTogether) {
  EXPECT_EQ(FormatDisplay("%10.4f%10.4f%10.4f", 0.0441, 2.4868e-05, -1.178e-05),
            "   0.04410 0.00002487 -1.178e-05");
  EXPECT_EQ(FormatDisplay("%11.5f%11.5f", -16.13293, -6434.08105), "  -16.13293 -6434.08105");
  EXPECT_EQ(FormatDisplay("%s%7.2f %s", "mm", 1.9e-7, "mm/ppm"), "mm 1.900e-07 mm/ppm");
  EXPECT_EQ(FormatDisplay("%s%7.2f %s", "mm", 10.17, "mm"), "mm  10.17 mm");
  EXPECT_EQ(FormatDisplay("B.A =%5.1f", 22.5), "B.A = 22.50");
  EXPECT_EQ(FormatDisplay("R%d", 3), "R3");  // integers keep their place
  const std::string row = FormatDisplay("%10.4f%10.4f%10.4f%10.4f", 1234.5678, -1e-7, 0.0002, 12345.678);
  double a, b, c, d;
  char rest;
  EXPECT_EQ(std::sscanf(row.c_str(), "%lf%lf%lf%lf %c", &a, &b, &c, &d, &rest), 4) << row;
  EXPECT_DOUBLE_EQ(b, -1e-7);
  EXPECT_DOUBLE_EQ(c, 0.0002);
}

TEST(DisplayFormat, IntegersTextsAndMixedFormats) {
  EXPECT_EQ(FormatDisplay("%4d|%4d|%d", 3, kInvalidInteger, kInvalidInteger), "   3|****|***");
  EXPECT_EQ(FormatDisplay("%ld %7ld", 12L, -5L), "12      -5");
  EXPECT_EQ(FormatDisplay("%s=%-4s|%c%%", "a", "bc", 'x'), "a=bc  |x%");
  EXPECT_EQ(FormatDisplay("%*.*f|%s", 8, 2, 1.0, "z"), "   1.000|z");
  EXPECT_EQ(FormatDisplay("%s %7.3f %s %4d %10.2f", "*SLIT*", 1e30, "m", kInvalidInteger, -2.5),
            "*SLIT* ******* m ****     -2.500");
  EXPECT_EQ(FormatDisplay("cut %", 1), "cut %");
  EXPECT_EQ(FormatDisplay(nullptr), "");
}

TEST(DisplayFormat, StringTableFormats) {
  EXPECT_EQ(FormatDisplayResText(6173, 1e30, "mm"), "x    = ********** mm");
  EXPECT_EQ(FormatDisplayResText(6173, 0.25, "mm"), std::string(ResText(6173)).substr(0, 6) + "     0.2500 mm");
}

}  // namespace
