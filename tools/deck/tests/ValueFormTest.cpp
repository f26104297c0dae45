#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <cfloat>
#include <cmath>
#include <limits>

#include "CharacterSet.h"
#include "DeckReader.h"
#include "NumberScanner.h"
#include "ValueForm.h"

namespace {

TEST(ValueForm, FormatsRealsAsTheDeckWritesThem) {
  struct Case { float value; const char* text; } cases[] = {
      {0.0f, "0.0"},
      {1.5f, "1.5"},
      {-0.25f, "-0.25"},
      {10.0f, "10.0"},
      {123.4567f, "123.456"},       // cut, not rounded, to 7 characters
      {123.456789f, "123.456"},
      {-4.2567891f, "-4.25679"},    // rounded to 5 decimals, then cut
      {0.0015f, "0.0015"},
      {0.00001f, "0.00001"},        // five decimals say it whole
      {0.00512f, "0.00512"},
      {0.500002f, "0.5"},           // an entered value with its nudge
      {1234.57f, "1234.57"},        // the float lies below 1234.57
      {12345.6f, "12345.6"},
      {99999.99f, "99999.9"},
      {250000.0f, " 0.2500E+06"},
      {100000.0f, " 0.1000E+06"},
      {123456.0f, " 0.1235E+06"},
      {-123456.0f, "-0.1235E+06"},
      {999999.0f, " 0.1000E+07"},   // the mantissa's carry moves the exponent
      {1.0e38f, " 0.1000E+39"},
      {-0.0f, "-0.0"},
      {std::numeric_limits<float>::infinity(), "*"},
  };
  for (const auto& c : cases) EXPECT_EQ(deck::FormatReal(c.value), c.text) << c.value;
}

// A small value never becomes 0 or moves by more than its fourth digit:
// where five decimals say it less well, it takes the exponent form.
TEST(ValueForm, SmallValuesKeepTheirDigits) {
  struct Case { float value; const char* text; } cases[] = {
      {0.000004f, " 0.4000E-05"},   // was 0.0: a unit factor or tolerance lost
      {0.000001f, " 0.1000E-05"},
      {-0.000001f, "-0.1000E-05"},  // was -0.0
      {0.0000051f, " 0.5100E-05"},  // was 0.00001, twice the value
      {0.000005f, " 0.5000E-05"},
      {0.0000499f, " 0.4990E-04"},
      {0.0012345f, " 0.1235E-02"},  // five decimals hold three of its digits
      {-0.0051206f, "-0.5121E-02"},
      {1.0E-10f, " 0.1000E-09"},
      {1.0E-38f, " 0.1000E-37"},
      {std::numeric_limits<float>::denorm_min(), " 0.1000E-44"},  // reads back as the same float
  };
  for (const auto& c : cases) EXPECT_EQ(deck::FormatReal(c.value), c.text) << c.value;

  // Every written value reads back within half a unit of its fourth digit,
  // through the deck's own reader, over the whole range below 100000.
  for (float v = 1.0e-37f; v < 100000.0f; v *= 1.37f) {
    for (float s : {v, -v, v * 1.000123f, v * 0.999877f}) {
      std::string text = deck::FormatReal(s);
      double back = 0;
      ASSERT_TRUE(numbers::ParseNumber(text, &back)) << text;
      EXPECT_NE(back, 0.0) << s << " written " << text;
      EXPECT_LE(std::fabs(back - s), 5.0e-4 * std::fabs(s)) << s << " written " << text;
      EXPECT_TRUE(deck::WithinValueForm(s, back)) << s << " written " << text;
    }
  }
  EXPECT_FALSE(deck::WithinValueForm(0.000004f, 0.0));
  EXPECT_FALSE(deck::WithinValueForm(0.0f, 1.0e-30));
  EXPECT_FALSE(deck::WithinValueForm(-0.0012345f, 0.0012345));
  EXPECT_TRUE(deck::WithinValueForm(0.0f, 0.0));
}

// A written value read back is written the same: saves do not drift.
TEST(ValueForm, WrittenValuesAreAFixedPoint) {
  const float seeds[] = {0.1f, 1.0f / 3.0f, 2.0f / 3.0f, 0.7f, 1.1f, 9.87654f};
  for (float scale = 1.0e-9f; scale < 1.0e7f; scale *= 10.0f) {
    for (float seed : seeds) {
      for (float sign : {1.0f, -1.0f}) {
        float v = sign * seed * scale * 7.0f;
        std::string once = deck::FormatReal(v);
        double back = 0;
        ASSERT_TRUE(numbers::ParseNumber(once, &back)) << once;
        EXPECT_EQ(deck::FormatReal(static_cast<float>(back)), once) << v;
      }
    }
  }
}

// At the edge of four digits the exponent form's rounding may say a number
// that five decimals say exactly (0.00099995 is 0.1000E-02, which is 0.001):
// it is written fixed at once, so that the next save writes the same text.
// Checked over every decade and over floats spread through the whole range.
TEST(ValueForm, SaveOfASavedValueIsTheSameText) {
  struct Case { float value; const char* text; } cases[] = {
      {0.00099995f, "0.001"}, {0.0099996f, "0.01"}, {0.0000099996f, "0.00001"}, {-0.00099995f, "-0.001"},
      {0.00012345f, " 0.1235E-03"},
  };
  for (const auto& c : cases) EXPECT_EQ(deck::FormatReal(c.value), c.text) << c.value;
  auto once = [](float v, std::string* text) {
    *text = deck::FormatReal(v);
    double back = 0;
    return numbers::ParseNumber(*text, &back) ? deck::FormatReal(static_cast<float>(back)) : std::string("?");
  };
  std::string text;
  for (int e = -45; e <= 38; ++e) {
    for (double m : {0.99995, 0.999949, 0.999951, 0.99994999, 0.12345, 0.5, 0.99999}) {
      float v = static_cast<float>(m * std::pow(10.0, e));
      if (!std::isfinite(v) || v == 0.0f) continue;
      EXPECT_EQ(once(v, &text), text) << v;
      EXPECT_EQ(once(-v, &text), text) << -v;
    }
  }
  uint32_t bits = 12345;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float v;
    uint32_t b = bits & 0x7f7fffffu;  // finite
    std::memcpy(&v, &b, sizeof v);
    ASSERT_EQ(once(v, &text), text) << v;
  }
}

// At the edge of the float range the written text must still be a float:
// rounded up, 3.4028E38 would be 0.3403E+39, which the reader refuses.
TEST(ValueForm, ValuesAtTheEdgeOfTheFloatRangeReadBack) {
  struct Case { float value; const char* text; } cases[] = {
      {FLT_MAX, " 0.3402E+39"},
      {-FLT_MAX, "-0.3402E+39"},
      {3.4028E38f, " 0.3402E+39"},
      {3.4026E38f, " 0.3402E+39"},       // would round up past the range
      {3.40249E38f, " 0.3402E+39"},      // rounds down anyway
      {3.3996E38f, " 0.3400E+39"},       // rounding up stays inside: kept
      {9.9996E37f, " 0.1000E+39"},       // the carry into the exponent below the edge
  };
  for (const auto& c : cases) EXPECT_EQ(deck::FormatReal(c.value), c.text) << c.value;

  const float edge[] = {FLT_MAX, std::nextafter(FLT_MAX, 0.0f), 3.4028E38f, 3.4025E38f, 3.4024E38f,
                        3.3999E38f, 1.0E38f, FLT_MIN, std::numeric_limits<float>::denorm_min()};
  for (float magnitude : edge) {
    for (float v : {magnitude, -magnitude}) {
      std::string once = deck::FormatReal(v);
      // Through the deck's own reader, as the next start of the keyword editor reads it.
      deck::Deck read;
      deck::DeckReadResult result =
          deck::ReadDeck({"/T/", " 0", "3. " + once + " ;", "SENTINEL", "SENTINEL"}, {}, &read);
      ASSERT_EQ(result.status, deck::DeckReadResult::Ok) << v << " written " << once;
      ASSERT_EQ(read.elements.size(), 1u);
      float back = read.elements[0].card.Field(2);
      EXPECT_TRUE(std::isfinite(back)) << once;
      EXPECT_EQ(deck::FormatReal(back), once) << v;
    }
  }
}

TEST(ValueForm, IntegersVaryDigitsAndLabels) {
  EXPECT_EQ(deck::FormatInteger(5), "5");
  EXPECT_EQ(deck::FormatInteger(-10), "-10");
  EXPECT_EQ(deck::FormatInteger(99999999), "99999999");
  EXPECT_EQ(deck::FormatInteger(100000000), "*");
  EXPECT_EQ(deck::FormatInteger(-100000000), "*");

  EXPECT_EQ(deck::TrimVaryDigits("0100  "), "01 ");
  EXPECT_EQ(deck::TrimVaryDigits("000"), " ");
  EXPECT_EQ(deck::TrimVaryDigits(""), " ");
  EXPECT_EQ(deck::TrimVaryDigits("0-1"), "0-1 ");

  EXPECT_EQ(deck::FormatLabel("Q1  "), "/Q1/");
  EXPECT_EQ(deck::FormatLabel("    "), "");
  EXPECT_EQ(deck::FormatLabel(" Q1 "), "/ Q1/");
  EXPECT_EQ(deck::FormatLabel("P/10"), "'P/10'");
  // The engine's own delimiters (/ ' ") are tried before # $ =.
  EXPECT_EQ(deck::Delimited("a/b'c"), "\"a/b'c\"");
  EXPECT_EQ(deck::Delimited("a/b'c\"d"), "#a/b'c\"d#");
  EXPECT_TRUE(deck::CanBeDelimited("a/b'c#d$e\"g"));
  EXPECT_FALSE(deck::CanBeDelimited("a/b'c#d$e=f\"g"));
}

TEST(CharacterSet, VaryCodes) {
  EXPECT_EQ(std::string(deck::kCharacterSet).size(), 56u);
  EXPECT_EQ(deck::VaryCodeValue('0'), 0);
  EXPECT_EQ(deck::VaryCodeValue('9'), 9);
  EXPECT_EQ(deck::VaryCodeValue('A'), 10);
  EXPECT_EQ(deck::VaryCodeValue('Z'), 35);
  EXPECT_EQ(deck::VaryCodeValue('a'), -1);
  EXPECT_EQ(deck::VaryCodeValue(' '), -1);
  EXPECT_EQ(deck::VaryCodeText(-1), "-1");
  EXPECT_EQ(deck::VaryCodeText(35), "Z");
  for (int code = 0; code <= 35; ++code) {
    EXPECT_EQ(deck::VaryCodeValue(deck::VaryCodeChar(code)), code);
  }
}

}  // namespace
