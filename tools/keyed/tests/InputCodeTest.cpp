/*
 * Checks the keyword editor's input-code helpers against tables of typed answers: ParseInputCode,
 * CheckInputCodeRange, ParseEntries, ReadIntegerField, UppercaseKeyword and FormatListingLine.
 * Each parse uses a width of 12, and a case's expected values are compared only when its status is
 * Ok.
 */
#include <gtest/gtest.h>

#include "InputCode.h"

namespace {

using keyed::InputCode;
using keyed::InputCodeStatus;

// In each case, a single number before ';' fills both i1 and i2. For example, "2;Q7" gives 2, 2, 0
// and "Q7", while "3:5,2;0.5" gives 3, 5, 2 and "0.5".
TEST(InputCode, ParsesRangesPositionsAndEntries) {
  struct Case {
    const char* answer;
    InputCodeStatus status;
    int i1, i2, i3;
    const char* entries;
  } cases[] = {
      {"3:5,2;0.5", InputCodeStatus::Ok, 3, 5, 2, "0.5"},
      {"2;Q7", InputCodeStatus::Ok, 2, 2, 0, "Q7"},
      {"2;", InputCodeStatus::Ok, 2, 2, 0, ""},
      {" 1 , 3 ;1.0 2.0", InputCodeStatus::Ok, 1, 1, 3, "1.0 2.0"},
      {"1 2;X", InputCodeStatus::Ok, 12, 12, 0, "X"},       // blanks count as nothing
      {"0:2;X", InputCodeStatus::Ok, 0, 2, 0, "X"},         // rejected by the range check
      {"1,2 0.5", InputCodeStatus::IncorrectRange, 0, 0, 0, ""},
      {"1,2         ;5", InputCodeStatus::IncorrectRange, 0, 0, 0, ""},  // ';' beyond 12
      {"1a;1", InputCodeStatus::WrongFormat, 0, 0, 0, ""},
      {"1:2:3;1", InputCodeStatus::WrongFormat, 0, 0, 0, ""},
      {"1,2:3;1", InputCodeStatus::WrongFormat, 0, 0, 0, ""},
      {"1000;1", InputCodeStatus::WrongFormat, 0, 0, 0, ""},  // more than 3 digits
      {"1,-1;1", InputCodeStatus::Ok, 1, 1, -1, "1"},
  };
  for (const auto& c : cases) {
    InputCode code;
    // ASSERT ends the test at the first wrong status, because the field checks that follow mean
    // nothing without it.
    ASSERT_EQ(keyed::ParseInputCode(c.answer, 12, &code), c.status) << c.answer;
    // Refused cases list zeros only as fillers, so their fields are skipped.
    if (c.status != InputCodeStatus::Ok) continue;
    EXPECT_EQ(code.i1, c.i1) << c.answer;
    EXPECT_EQ(code.i2, c.i2) << c.answer;
    EXPECT_EQ(code.i3, c.i3) << c.answer;
    EXPECT_EQ(code.entries, c.entries) << c.answer;
  }
}

// Every answer here parses Ok, so only CheckInputCodeRange decides, with limits 5 and 3. In these
// cases a range must lie within 1 to 5 and not descend, and the position after the comma may be 0
// to 3 but not negative.
TEST(InputCode, RangeChecks) {
  struct Case { const char* answer; InputCodeStatus status; } cases[] = {
      {"1;X", InputCodeStatus::Ok},          {"5;X", InputCodeStatus::Ok},
      {"1:5,3;1", InputCodeStatus::Ok},      {"0:2;X", InputCodeStatus::IncorrectRange},
      {"4:2;X", InputCodeStatus::IncorrectRange}, {"6;X", InputCodeStatus::IncorrectRange},
      {"1,4;1", InputCodeStatus::IncorrectRange}, {"1,-1;1", InputCodeStatus::IncorrectRange},
      {";X", InputCodeStatus::IncorrectRange},
  };
  for (const auto& c : cases) {
    InputCode code;
    ASSERT_EQ(keyed::ParseInputCode(c.answer, 12, &code), InputCodeStatus::Ok) << c.answer;
    EXPECT_EQ(keyed::CheckInputCodeRange(code, 5, 3), c.status) << c.answer;
  }
}

// ParseEntries reports whether the text reads as numbers and, when it does, which values it holds.
// An empty text yields a single 0, and of twelve numbers only the first ten are kept.
TEST(InputCode, Entries) {
  struct Case { const char* text; bool ok; std::vector<float> values; } cases[] = {
      {"0.5", true, {0.5f}},
      {"1.0 2.0 3.0", true, {1, 2, 3}},
      {"1.0  5.0", true, {1}},                 // two blanks end the entries
      {"          7", true, {7}},              // ten leading blanks are skipped
      {"           7", true, {0}},             // an eleventh ends the entries at once
      {"", true, {0}},
      {"-0.25 -3", true, {-0.25f, -3}},
      {"1.5E-3", true, {0.0015f}},             // only a leading sign moves
      {"1 2 3 4 5 6 7 8 9 10 11 12", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"abc", false, {}},
      {"1.5-3", false, {}},
      {"1 x", false, {}},
      {"12345678901", false, {}},              // wider than its 10-character field
      {"1E99", false, {}},
  };
  for (const auto& c : cases) {
    std::vector<float> values;
    ASSERT_EQ(keyed::ParseEntries(c.text, &values), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(values, c.values) << c.text;
    }
  }
}

// Blanks inside the field are dropped, so " 25 00    " reads as 2500 and an all-blank field reads
// as 0. A decimal point, a lone sign and an eleven-digit value are all refused.
TEST(InputCode, IntegerFieldsKeywordsAndListingLines) {
  int32_t v = -1;
  EXPECT_TRUE(keyed::ReadIntegerField("          ", &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(keyed::ReadIntegerField(" 25 00    ", &v));
  EXPECT_EQ(v, 2500);
  EXPECT_TRUE(keyed::ReadIntegerField("-1500", &v));
  EXPECT_EQ(v, -1500);
  EXPECT_FALSE(keyed::ReadIntegerField("2.5", &v));
  EXPECT_FALSE(keyed::ReadIntegerField("-", &v));
  EXPECT_FALSE(keyed::ReadIntegerField("99999999999", &v));

  // Only letters change case; digits, '/' and the trailing blank stay as typed.
  EXPECT_EQ(keyed::UppercaseKeyword("quad1 "), "QUAD1 ");
  EXPECT_EQ(keyed::UppercaseKeyword("dE/dx "), "DE/DX ");

  deck::Card q;
  q.values = {5, 0.3f, -4.5f, 4};
  q.vary = {0, 0, 1, 0};
  q.label = "Q1  ";
  // The line is built from "#" and the index padded to five columns, the padded keyword, the
  // label, and the three values after the type value.
  EXPECT_EQ(keyed::FormatListingLine(q, 12, "QUAD  ", 3), "#12  QUAD   Q1   0.3 -4.5 4.0 ");
  deck::Card u;
  u.values = {15, 8, 0, 0.001f};
  u.vary = {0, 0, 0, 0};
  u.unitName = "MM  ";
  u.hasUnitName = true;
  EXPECT_EQ(keyed::FormatListingLine(u, 1, "15", 3), "#1   15          8.0 MM    0.001 ");
  deck::Card s;
  s.values = {17};
  // With a count of 0, only the index and the keyword field are written.
  EXPECT_EQ(keyed::FormatListingLine(s, 1, "SEC", 0), "#1   SEC         ");
}

}  // namespace
