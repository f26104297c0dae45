#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "DisplayFormat.h"

// The numbers of the plot's header line, its settings and dialog 8008.
namespace {

std::string Number(int width, int precision, double value) {
  const std::string spec = "%" + std::to_string(width) + "." + std::to_string(precision) + "f";
  return FormatDisplay(spec.c_str(), value);
}

// Every figure keeps four significant digits, in its field where the field
// holds them, else wider; a huge value shows as stars in its field.
TEST(PlotText, NumbersKeepFourDigitsAndStarHugeOnes) {
  struct {
    int width, precision;
    double value;
    const char* text;
  } cases[] = {
      {6, 2, 10.0, " 10.00"},
      {6, 2, 0.0, "  0.00"},
      {6, 2, 0.05, "0.05000"},
      {5, 1, 0.25, "0.2500"},
      {6, 2, 0.004, "0.004000"},  // "0.00" would be none
      {6, 2, -0.004, "-0.004000"},
      {7, 2, 0.004, "0.004000"},
      {7, 3, 0.0004, "0.0004000"},  // a setting, wider than its seven
      {7, 3, -0.0004, "-0.0004000"},
      {7, 3, 1.25, "  1.250"},
      {5, 2, 0.001, "0.001000"},
      {6, 2, 1e30, "******"},     // beyond any beam line
      {5, 2, -1e10, "*****"},
      {0, 2, 1e12, "***"},
      {6, 2, 9999999999.0, "9999999999.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Number(c.width, c.precision, c.value), c.text) << c.width << "." << c.precision << " " << c.value;
  // What is no number shows as the display formats show it.
  for (double v : {static_cast<double>(NAN), -static_cast<double>(NAN), static_cast<double>(INFINITY)})
    EXPECT_EQ(Number(6, 2, v), FormatDisplay("%6.2f", std::isnan(v) ? std::fabs(v) : v)) << v;
}

// Each conversion of a line by itself; a figure that fills its field after
// text keeps a blank before it.
TEST(PlotText, MixedFormatsStarAndKeepDigitsPerConversion) {
  EXPECT_EQ(FormatDisplay("Zmin=%6.2f %s Zmax=%6.2f %s Ap *%5.2f %d", 0.0, "m", 1e30, "m", 0.001, 7),
            "Zmin=  0.00 m Zmax= ***** m Ap * 0.001000 7");
  EXPECT_EQ(FormatDisplay("[%-6.2f|%-6.2f|%6.2e]", 1.5, 1e11, 0.000123), "[ 1.500 | *****| 1.23e-04]");
  EXPECT_EQ(FormatDisplay("%f and %%", 0.5), "0.500000 and %");
}

}  // namespace
