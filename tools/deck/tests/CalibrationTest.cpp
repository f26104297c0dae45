/*
 * Checks the calibration code of the deck tools through its public functions: reading fixed-column
 * record lines, choosing a record for an element's label, length and aperture, and converting
 * between field and magnet setting. The Parse and Record helpers build records. The match checks
 * run FindCalibrationRecord and MatchesRecord under two label-compare rules. The conversion checks
 * pair FieldToExcitation with ExcitationToField, FieldFromSetting and CurrentToDac, so each
 * direction is checked against the other. A failed conversion must report its Conversion status
 * and zero its outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalibrationRecord.h"

namespace {

using deck::CalibrationRecord;

// Fails the check, showing the line, when the line does not parse, but still returns the record,
// so the caller's later checks report too.
CalibrationRecord Parse(const std::string& line) {
  CalibrationRecord r;
  EXPECT_TRUE(deck::ParseCalibrationLine(line, &r)) << line;
  return r;
}

// Builds a record from the seven parameters with label "Q1  ", bypassing the line format; with p3
// and p4 at zero, p2 is the field at full scale, p6 the current there and p7 the full-scale DAC
// setting, as the worked values below show.
CalibrationRecord Record(float p1, float p2, float p3, float p4, float p5, float p6, float p7) {
  CalibrationRecord r;
  r.label = "Q1  ";
  r.p1 = p1; r.p2 = p2; r.p3 = p3; r.p4 = p4; r.p5 = p5; r.p6 = p6; r.p7 = p7;
  return r;
}

TEST(CalibrationLine, FixedColumnsWithImpliedDecimal) {
  CalibrationRecord r =
      Parse(" QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0");
  EXPECT_EQ(r.name, "QD01");
  EXPECT_EQ(r.label, "Q1  ");
  // The codes are whole numbers: 300 and 40 are what LengthCode and ApertureCode give below for a
  // length of 0.3 and an aperture of 4.0.
  EXPECT_EQ(r.lengthCode, 300);
  EXPECT_EQ(r.apertureCode, 40);
  EXPECT_FLOAT_EQ(r.p2, 8.5f);
  EXPECT_FLOAT_EQ(r.p5, 150.0f);
  EXPECT_FLOAT_EQ(r.p7, 2000.0f);
  // Without a point a field has one implied decimal; blanks count as nothing.
  r = Parse(" QD02  %%%%   300    40      0     85      0      0   1500   2000  2 000");
  EXPECT_TRUE(r.IsGeneric());
  EXPECT_FLOAT_EQ(r.p2, 8.5f);
  // p6 written as 2000 and p7 as 2 000 both read as 200.0: one implied decimal, with the inner
  // blank skipped.
  EXPECT_FLOAT_EQ(r.p6, 200.0f);
  EXPECT_FLOAT_EQ(r.p7, 200.0f);
  std::string line = " QD03  Q3     300    40";
  // Each value is right-justified in seven columns after the two codes, so values in exponent form
  // still fit the fixed layout.
  for (const char* field : {"-1.5", "1E1", "0.0", "0.0", "150.0", "200.0", "-2000.0"}) {
    line += std::string(7 - std::string(field).size(), ' ') + field;
  }
  r = Parse(line);
  EXPECT_FLOAT_EQ(r.p1, -1.5f);
  EXPECT_FLOAT_EQ(r.p2, 1.0f);  // "1E1" has no point: 0.1E1
  EXPECT_FLOAT_EQ(r.p7, -2000.0f);
}

// Each line must be rejected: a missing label, an empty line, a zero in p2, p6 or p7 (a blank p7
// field reads as zero), and a stray letter in a code or a value.
TEST(CalibrationLine, UnreadableLines) {
  const char* lines[] = {
      " QD01         300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0",  // no label
      "",
      " QD01  Q1     300    40    0.0    0.0    0.0    0.0  150.0  200.0 2000.0",  // p2 = 0
      " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0    0.0 2000.0",  // p6 = 0
      " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0       ",  // p7 = 0
      " QD01  Q1     3x0    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0",
      " QD01  Q1     300    40    0.0  8.5a0    0.0    0.0  150.0  200.0 2000.0",
  };
  for (const char* line : lines) {
    CalibrationRecord r;
    EXPECT_FALSE(deck::ParseCalibrationLine(line, &r)) << line;
  }
}

TEST(CalibrationMatch, FileOrderGenericRecordsAndTolerances) {
  std::vector<CalibrationRecord> records = {
      Parse(" QD01  Q9     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0"),
      Parse(" GEN1  %%%%   300    40    0.0  7.000    0.0    0.0  150.0  200.0 2000.0"),
      Parse(" QD02  Q1     300    40    0.0  9.000    0.0    0.0  150.0  200.0 2000.0"),
  };
  // keyed compares the label as a four-character field with tolerance 0.001; framework compares
  // only its first word, with tolerance 0.01.
  deck::CalibrationMatchRule keyed{0.001f, deck::LabelCompare::FixedField};
  deck::CalibrationMatchRule framework{0.01f, deck::LabelCompare::FirstWord};
  // Q1's own record stands after a generic record whose codes fit: the generic one wins.
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q1  ", 0.3f, 4.0f, keyed), 1u);
  // At 0.25 the length code is 250, which fits neither record's 300, yet Q1's own record at index
  // 2 is found: a record labelled for the element matches by label, while the generic one needs
  // its codes to fit.
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q1  ", 0.25f, 4.0f, keyed), 2u);
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q9  ", 0.3f, 4.0f, keyed), 0u);
  // No record fits, so the index returned is records.size(), here 3.
  EXPECT_EQ(deck::FindCalibrationRecord(records, "XX  ", 0.25f, 4.0f, keyed), 3u);
  // A blank label has no record of its own, and 250 fits no generic record, so the result is again
  // 3.
  EXPECT_EQ(deck::FindCalibrationRecord(records, "    ", 0.25f, 4.0f, framework), 3u);
  for (const auto& rule : {keyed, framework}) {
    // 0.3 gives 300 and 4.0 gives 40 under either tolerance, while 0.2999 stays at 299 under both.
    EXPECT_EQ(deck::LengthCode(0.3f, rule.tolerance), 300);
    EXPECT_EQ(deck::ApertureCode(4.0f, rule.tolerance), 40);
    EXPECT_EQ(deck::LengthCode(0.2999f, rule.tolerance), 299);
  }
  // 0.29999 is 299.99 thousandths, 0.01 short of 300: the 0.01 tolerance gives 300 and the 0.001
  // one gives 299.
  EXPECT_EQ(deck::LengthCode(0.29999f, 0.001f), 299);
  EXPECT_EQ(deck::LengthCode(0.29999f, 0.01f), 300);
  // The compare modes differ on labels with inner or leading blanks.
  CalibrationRecord r = records[2];
  // Length and aperture 0 fit no code here, so these checks turn on the label alone; under keyed,
  // Q1 matches the padded "Q1  " field but a leading blank does not.
  EXPECT_TRUE(deck::MatchesRecord(r, "Q1", 0, 0, keyed));
  EXPECT_FALSE(deck::MatchesRecord(r, " Q1 ", 0, 0, keyed));
  EXPECT_TRUE(deck::MatchesRecord(r, " Q1 ", 0, 0, framework));
  // Under FirstWord only the text up to the first blank counts, so "Q1 A" matches Q1.
  r.label = "Q1 A";
  EXPECT_TRUE(deck::MatchesRecord(r, "Q1  ", 0, 0, framework));
  EXPECT_FALSE(deck::MatchesRecord(r, "Q1  ", 0, 0, keyed));
}

TEST(CalibrationConversion, DefaultRecordAndWorkedValues) {
  CalibrationRecord d = deck::DefaultCalibrationRecord();
  // The default record maps a setting of 1500 to 1.5; current equals field, and the setting is a
  // thousand times the current, as the -2.0 case shows.
  EXPECT_FLOAT_EQ(deck::ExcitationToField(d, 1500.0f), 1.5f);
  EXPECT_FLOAT_EQ(deck::ExcitationToField(d, deck::CurrentToDac(d, 2.5f)), 2.5f);
  float current = 0;
  int32_t dac = 0;
  deck::FieldToExcitation(d, -2.0f, &current, &dac);
  EXPECT_FLOAT_EQ(current, -2.0f);
  EXPECT_EQ(dac, -2000);

  // Linear record: 1000 of 2000 steps is half scale, so 8.5 × 0.5 = 4.25 kG and 200 × 0.5 = 100 A.
  CalibrationRecord q = Record(0, 8.5f, 0, 0, 150, 200, 2000);
  EXPECT_FLOAT_EQ(deck::ExcitationToField(q, 1000.0f), 4.25f);
  deck::FieldToExcitation(q, 4.25f, &current, &dac);
  EXPECT_EQ(dac, 1000);
  EXPECT_FLOAT_EQ(current, 100.0f);
  // Rounding half away from zero.
  deck::FieldToExcitation(d, 0.0025f, &current, &dac);
  // 0.0025 × 1000 is 2.5, which rounds to 3, and -2.5 rounds to -3.
  EXPECT_EQ(dac, 3);
  deck::FieldToExcitation(d, -0.0025f, &current, &dac);
  EXPECT_EQ(dac, -3);
}

TEST(CalibrationConversion, SaturatingRecordInvertsByNewtonSteps) {
  CalibrationRecord q = Record(0.1f, 10.0f, -1.2f, -0.4f, 120, 200, 4000);
  // Above the onset the field falls short of the linear one.
  float field = deck::ExcitationToField(q, 3800.0f);
  // The linear bound is p1 + current × p2 / p6, with current 3800 × 200 / 4000 = 190 A, which is
  // 9.6 kG.
  EXPECT_LT(field, 0.1f + 190.0f * 10.0f / 200.0f);
  float current = 0;
  int32_t dac = 0;
  deck::FieldToExcitation(q, field, &current, &dac);
  // Inverting the bent curve must land within one DAC step of 3800, and within 0.05 A of the
  // current behind it.
  EXPECT_NEAR(dac, 3800, 1);
  EXPECT_NEAR(current, 190.0f, 0.05f);
}

// Setting from field, then field from setting, gives the field back for
// every sign of field, offset and polarity.
TEST(CalibrationConversion, SignRoundTrip) {
  for (float f : {2.5f, -2.5f, 0.05f, -0.05f}) {
    for (float p1 : {0.0f, 0.3f, -0.3f}) {
      for (float p7 : {2000.0f, -2000.0f}) {
        for (float p3 : {0.0f, -1.0f}) {
          // p2, p4, p5 and p6 stay fixed while p1, p7 and p3 vary: twelve records for each of the
          // four fields.
          CalibrationRecord r = Record(p1, 8.5f, p3, -0.2f, 150, 200, p7);
          float current = 0;
          int32_t dac = 0;
          deck::FieldToExcitation(r, f, &current, &dac);
          SCOPED_TRACE(testing::Message() << "F=" << f << " p1=" << p1 << " p7=" << p7
                                          << " p3=" << p3);
          // The current, turned back into a setting without rounding, must give the field closely;
          // the rounded dac need only come within a step.
          EXPECT_NEAR(deck::ExcitationToField(r, deck::CurrentToDac(r, current)), f, 2e-4f);
          // One DAC step is 8.5/2000 kG at most.
          EXPECT_NEAR(deck::ExcitationToField(r, static_cast<float>(dac)), f, 0.0043f);
          // dac is the current's setting rounded, so the two differ by half a step at most.
          EXPECT_NEAR(deck::CurrentToDac(r, current), static_cast<float>(dac), 0.5f);
        }
      }
    }
  }
}

using deck::Conversion;

// Turns a status into its name, so a failing ASSERT_STREQ prints readable values; a value outside
// the enum gives "?".
const char* Name(Conversion c) {
  switch (c) {
    case Conversion::Done: return "Done";
    case Conversion::NotANumber: return "NotANumber";
    case Conversion::OutsideRange: return "OutsideRange";
    case Conversion::BeyondCurve: return "BeyondCurve";
  }
  return "?";
}

// Setting from field over the kinds of record and field: a setting is given
// only where one within the record's range gives the field back (to within
// a DAC step), and it is the smallest such setting.
TEST(CalibrationConversion, SettingFromFieldOnlyWhereTheCurveReachesTheField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const CalibrationRecord linear = Record(0, 8.5f, 0, 0, 150, 200, 2000);
  // The sample bend: its curve tops at 11.4 kG at full scale (4000), 11.63 kG beyond it.
  const CalibrationRecord bend = Record(0, 12.0f, -0.4f, -0.2f, 400, 500, 4000);
  // With p7 negative, a setting of -2000 gives +8.98 kG, so positive fields take negative
  // settings.
  const CalibrationRecord reversed = Record(0.02f, 9.2f, -0.15f, -0.05f, 160, 200, -2000);
  // Rises faster than linear above the onset: the first Newton step overshoots.
  const CalibrationRecord convex = Record(0, 8.0f, 2.0f, 0, 100, 200, 2000);
  // Rises to 6.52 kG at 146 A, then falls back to 2 kG at full scale.
  const CalibrationRecord turning = Record(0, 10.0f, 0, -8.0f, 100, 200, 2000);
  // Rows cover linear, saturating, reversed, convex and turning curves at and beyond full scale,
  // plus non-finite fields. For bend, 9.0 kG gives 3000 = 9 / 12 × 4000 below the onset. For
  // turning, 3.0 kG gives 600, the smaller of its two settings.
  const struct {
    const char* what;
    CalibrationRecord record;
    float field;
    Conversion status;
    int32_t dac;  // expected, or 0 to check by the round trip alone
  } cases[] = {
      {"default record", deck::DefaultCalibrationRecord(), -2.0f, Conversion::Done, -2000},
      {"default record, beyond 32 bits", deck::DefaultCalibrationRecord(), 3.0e6f, Conversion::BeyondCurve, 0},
      {"linear", linear, 4.25f, Conversion::Done, 1000},
      {"linear at full scale", linear, 8.5f, Conversion::Done, 2000},
      {"linear at negative full scale", linear, -8.5f, Conversion::Done, -2000},
      {"linear beyond full scale", linear, 8.6f, Conversion::BeyondCurve, 0},
      {"linear beyond negative full scale", linear, -8.6f, Conversion::BeyondCurve, 0},
      {"bend below the onset", bend, 9.0f, Conversion::Done, 3000},
      {"bend saturating", bend, 9.74f, Conversion::Done, 3247},
      {"bend saturating, negative", bend, -11.0f, Conversion::Done, -3752},
      {"bend at full scale", bend, 11.4f, Conversion::Done, 4000},
      {"bend beyond full scale, below its top", bend, 11.5f, Conversion::BeyondCurve, 0},
      {"bend beyond its top", bend, 12.0f, Conversion::BeyondCurve, 0},
      {"bend beyond its top, negative", bend, -12.0f, Conversion::BeyondCurve, 0},
      {"reversed polarity", reversed, 4.0f, Conversion::Done, 0},
      {"reversed polarity, negative", reversed, -8.9f, Conversion::Done, 0},
      {"reversed polarity, at the offset", reversed, -0.02f, Conversion::Done, 0},
      {"reversed polarity, beyond", reversed, 8.99f, Conversion::BeyondCurve, 0},
      {"convex", convex, 6.5f, Conversion::Done, 1500},
      {"convex, negative", convex, -6.5f, Conversion::Done, -1500},
      {"turning, on the linear part", turning, 4.0f, Conversion::Done, 800},
      {"turning, also on the falling branch", turning, 3.0f, Conversion::Done, 600},
      {"turning, rising saturation", turning, 6.0f, Conversion::Done, 1216},
      {"turning, above its top", turning, 7.0f, Conversion::BeyondCurve, 0},
      {"not a number", linear, nan, Conversion::NotANumber, 0},
      {"infinite", linear, inf, Conversion::NotANumber, 0},
      {"minus infinite", bend, -inf, Conversion::NotANumber, 0},
      {"largest float", linear, 3.4e38f, Conversion::BeyondCurve, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Outputs start at 99, so the checks below see whether a failed conversion wrote zero to both.
    float current = 99.0f;
    int32_t dac = 99;
    const Conversion status = deck::FieldToExcitation(c.record, c.field, &current, &dac);
    ASSERT_STREQ(Name(status), Name(c.status));
    if (status != Conversion::Done) {
      EXPECT_EQ(dac, 0);
      EXPECT_EQ(current, 0.0f);
      continue;
    }
    if (c.dac != 0) {
      EXPECT_EQ(dac, c.dac);
    }
    EXPECT_LE(std::fabs(static_cast<float>(dac)), deck::LargestDac(c.record));
    // The setting gives the field back, to within the field of one DAC step.
    const float step = std::fabs(c.record.p2 / c.record.p7) * 2.0f;
    float back = 0;
    ASSERT_EQ(deck::FieldFromSetting(c.record, static_cast<float>(dac), &back), Conversion::Done);
    EXPECT_NEAR(back, c.field, step);
    // The unrounded current must give the field back far more closely than the rounded setting
    // does.
    EXPECT_NEAR(deck::ExcitationToField(c.record, deck::CurrentToDac(c.record, current)), c.field, 2e-4f);
  }
}

// Settings within ±|p7| convert; the default record takes 2e9 but rejects 2^31, the first value
// beyond a 32-bit integer.
TEST(CalibrationConversion, FieldFromSettingOnlyWithinTheRecordsRange) {
  const CalibrationRecord linear = Record(0, 8.5f, 0, 0, 150, 200, 2000);
  const CalibrationRecord reversed = Record(0.02f, 9.2f, -0.15f, -0.05f, 160, 200, -2000);
  const struct {
    const char* what;
    CalibrationRecord record;
    float dac;
    Conversion status;
    float field;
  } cases[] = {
      {"default record", deck::DefaultCalibrationRecord(), 1500.0f, Conversion::Done, 1.5f},
      {"default record, large", deck::DefaultCalibrationRecord(), 2.0e9f, Conversion::Done, 2.0e6f},
      {"default record, 2^31", deck::DefaultCalibrationRecord(), 2147483648.0f, Conversion::OutsideRange, 0},
      {"within", linear, 1000.0f, Conversion::Done, 4.25f},
      {"full scale", linear, 2000.0f, Conversion::Done, 8.5f},
      {"negative full scale", linear, -2000.0f, Conversion::Done, -8.5f},
      {"beyond full scale", linear, 2001.0f, Conversion::OutsideRange, 0},
      {"beyond negative full scale", linear, -2001.0f, Conversion::OutsideRange, 0},
      {"largest 32-bit value", linear, 2147483647.0f, Conversion::OutsideRange, 0},
      {"smallest 32-bit value", reversed, -2147483648.0f, Conversion::OutsideRange, 0},
      {"reversed full scale", reversed, -2000.0f, Conversion::Done, 9.0f - 0.02f},
      {"not a number", linear, std::numeric_limits<float>::quiet_NaN(), Conversion::NotANumber, 0},
      {"infinite", deck::DefaultCalibrationRecord(), std::numeric_limits<float>::infinity(),
       Conversion::OutsideRange, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float field = 99.0f;
    ASSERT_STREQ(Name(deck::FieldFromSetting(c.record, c.dac, &field)), Name(c.status));
    // Failed rows expect field 0 within 1e-5, so the output must be zeroed rather than left at 99;
    // an infinite setting is OutsideRange, while NaN is NotANumber.
    EXPECT_NEAR(field, c.field, 1e-4f * std::fabs(c.field) + 1e-5f);
  }
}

TEST(CalibrationConversion, FieldReachIsWhatTheRecordsRangeGives) {
  float low = 0, high = 0;
  // For bend the reach is ±11.4 kG, the curve's value at ±4000, not p2 = 12.
  deck::FieldReach(Record(0, 12.0f, -0.4f, -0.2f, 400, 500, 4000), &low, &high);
  EXPECT_NEAR(low, -11.4f, 1e-5f);
  EXPECT_NEAR(high, 11.4f, 1e-5f);
  // The offset keeps the sign of p7 alone.
  deck::FieldReach(Record(0.02f, 9.2f, -0.15f, -0.05f, 160, 200, -2000), &low, &high);
  // -9.02 and 8.98 are ±9.0 at full scale, each moved by -0.02 because p7 is negative.
  EXPECT_NEAR(low, -9.02f, 1e-5f);
  EXPECT_NEAR(high, 8.98f, 1e-5f);
  // A curve that turns back reaches its top, not its full-scale field.
  deck::FieldReach(Record(0, 10.0f, 0, -8.0f, 100, 200, 2000), &low, &high);
  // 6.5215 kG is the curve's top, above the 2 kG it falls back to at full scale.
  EXPECT_NEAR(high, 6.5215f, 1e-3f);
}

}  // namespace

