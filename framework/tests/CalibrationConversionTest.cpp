/*
 * Checks the conversions between a magnet's setting and its field on hand-built curves: the
 * default curve's 1000-to-1 scale, sign handling of offset and polarity, round trips through the
 * DAC value, the saturation iteration, rounding of DAC values, rejection of unusable curves or
 * values, and truncation in SizeCode.
 */
#include "CalibrationConversion.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

using calibration::Curve;

namespace {

// Fills the seven coefficients in order; as the round-trip test checks, the DAC value is amps
// times |p7| / p6, and the sign of p7 is the polarity.
Curve MakeCurve(float p1, float p2, float p3, float p4, float p5, float p6, float p7) {
  Curve c;
  c.p1 = p1, c.p2 = p2, c.p3 = p3, c.p4 = p4, c.p5 = p5, c.p6 = p6, c.p7 = p7;
  return c;
}

// The default curve maps 1000 setting units to one field unit both ways: 1500 gives 1.5, and a
// field of -2.0 gives -2000 with amps equal to the field.
TEST(CalibrationConversion, DefaultCurve) {
  float field = 0, amps = 0;
  int32_t dac = 0;
  ASSERT_TRUE(calibration::FieldFromSetting(calibration::DefaultCurve(), 1500.0f, &field));
  EXPECT_FLOAT_EQ(field, 1.5f);
  ASSERT_TRUE(calibration::SettingFromField(calibration::DefaultCurve(), -2.0f, &amps, &dac));
  EXPECT_FLOAT_EQ(amps, -2.0f);
  EXPECT_EQ(dac, -2000);
}

// With p7 negative the whole field flips sign, offset included: setting 0 gives -p1, and ±1000
// (100 A, so 8.5 * 100 / 200 = 4.25 as in the saturation test's 8.5 * 180 / 200) moves it by
// ∓4.25.
TEST(CalibrationConversion, OffsetFollowsThePolarityAlone) {
  Curve c = MakeCurve(0.2f, 8.5f, 0, 0, 150, 200, -2000);
  float field = 0;
  ASSERT_TRUE(calibration::FieldFromSetting(c, 0.0f, &field));
  EXPECT_FLOAT_EQ(field, -0.2f);
  ASSERT_TRUE(calibration::FieldFromSetting(c, 1000.0f, &field));
  EXPECT_FLOAT_EQ(field, -0.2f - 4.25f);
  ASSERT_TRUE(calibration::FieldFromSetting(c, -1000.0f, &field));
  EXPECT_FLOAT_EQ(field, -0.2f + 4.25f);
}

// Setting from field is the inverse of field from setting for every sign of
// field, offset and polarity, below and above the saturation onset.
TEST(CalibrationConversion, RoundTripOverSigns) {
  // In the saturating curve ±6 needs about 141 A, above its onset of 120, while ±2.5 and ±0.1 stay
  // below it, so both branches of the solution are crossed with both polarities and all three
  // offsets.
  for (float p7 : {2000.0f, -2000.0f}) {
    for (float p1 : {0.0f, 0.3f, -0.3f}) {
      for (bool saturating : {false, true}) {
        Curve c = saturating ? MakeCurve(p1, 8.5f, -0.4f, -0.2f, 120, 200, p7) : MakeCurve(p1, 8.5f, 0, 0, 150, 200, p7);
        for (float f : {2.5f, -2.5f, 6.0f, -6.0f, 0.1f, -0.1f}) {
          SCOPED_TRACE("p7 " + std::to_string(p7) + " p1 " + std::to_string(p1) + " F " + std::to_string(f) +
                       (saturating ? " saturating" : ""));
          float amps = 0, back = 0;
          int32_t dac = 0;
          ASSERT_TRUE(calibration::SettingFromField(c, f, &amps, &dac));
          ASSERT_TRUE(calibration::FieldFromSetting(c, static_cast<float>(dac), &back));
          // One DAC step is about 8.5 / 2000 kG; rounding costs half of it.
          EXPECT_NEAR(back, f, 0.0025f);
          // Checks the amps against the DAC value through the same scale, within the half count
          // that rounding may take.
          EXPECT_NEAR(std::fabs(p7) * amps / 200.0f, static_cast<float>(dac), 0.5f);
        }
      }
    }
  }
}

// The setting 1800 is 180 A; solving back from the field it gave must return exactly 1800, so the
// iteration lands within half a DAC count.
TEST(CalibrationConversion, SaturationSolvedAboveTheOnset) {
  // A saturating magnet: the field falls below the linear one.
  Curve c = MakeCurve(0, 8.5f, -0.5f, -0.3f, 100, 200, 2000);
  float field = 0;
  ASSERT_TRUE(calibration::FieldFromSetting(c, 1800.0f, &field));
  // x = 180, u = 0.8: 7.65 + (0.8 * -0.3 - 0.5) * 0.64
  EXPECT_NEAR(field, 7.65f - 0.74f * 0.64f, 1e-4f);
  float amps = 0;
  int32_t dac = 0;
  ASSERT_TRUE(calibration::SettingFromField(c, field, &amps, &dac));
  EXPECT_EQ(dac, 1800);
  EXPECT_NEAR(amps, 180.0f, 0.01f);
}

// A residual that is negative at the first step ends the iteration (the
// linear guess stands), as in the keyword editor.
TEST(CalibrationConversion, NegativeResidualStopsAtOnce) {
  // Positive p3 and p4 push the curve above the linear one; asking for 7.65, the linear field at
  // 180 A, keeps the linear 180 A.
  Curve c = MakeCurve(0, 8.5f, 0.5f, 0.3f, 100, 200, 2000);
  float amps = 0;
  int32_t dac = 0;
  ASSERT_TRUE(calibration::SettingFromField(c, 7.65f, &amps, &dac));
  EXPECT_NEAR(amps, 180.0f, 0.01f);
}

// Halves round away from zero for both signs: 2.5 becomes 3 and -2.5 becomes -3, while 2.4 stays
// 2; dac starts at 99 so the zero case shows it was written.
TEST(CalibrationConversion, RoundingHalfAwayFromZero) {
  Curve c = MakeCurve(0, 1, 0, 0, 1000, 1, 1000);  // N = 1000 F
  struct {
    float field;
    int32_t dac;
  } cases[] = {{0.0025f, 3}, {-0.0025f, -3}, {0.0024f, 2}, {-0.0024f, -2}, {0.0f, 0}};
  for (auto c2 : cases) {
    float amps = 0;
    int32_t dac = 99;
    ASSERT_TRUE(calibration::SettingFromField(c, c2.field, &amps, &dac));
    EXPECT_EQ(dac, c2.dac) << c2.field;
  }
}

// Zero p2, zero p6, zero p7 and a NaN offset each make both directions fail, and a failed
// SettingFromField still writes 0 to the DAC value, which starts at 1.
TEST(CalibrationConversion, UnusableCurvesAndValuesGiveNoSetting) {
  float amps = 1, field = 1;
  int32_t dac = 1;
  for (Curve c : {MakeCurve(0, 0, 0, 0, 150, 200, 2000), MakeCurve(0, 8.5f, 0, 0, 150, 0, 2000),
                  MakeCurve(0, 8.5f, 0, 0, 150, 200, 0), MakeCurve(NAN, 8.5f, 0, 0, 150, 200, 2000)}) {
    EXPECT_FALSE(calibration::SettingFromField(c, 1.0f, &amps, &dac));
    EXPECT_EQ(dac, 0);
    EXPECT_FALSE(calibration::FieldFromSetting(c, 1000.0f, &field));
  }
  // A DAC value beyond 32 bits, and a field that is no number.
  Curve tiny = MakeCurve(0, 1e-30f, 0, 0, 1e30f, 1, 1000);
  // A field of 5 on a slope of 1e-30 needs a DAC value far past int32, so the call fails and
  // clears dac.
  EXPECT_FALSE(calibration::SettingFromField(tiny, 5.0f, &amps, &dac));
  EXPECT_EQ(dac, 0);
  EXPECT_FALSE(calibration::SettingFromField(calibration::DefaultCurve(), NAN, &amps, &dac));
  EXPECT_FALSE(calibration::SettingFromField(calibration::DefaultCurve(), INFINITY, &amps, &dac));
}

// SizeCode scales by the second argument and truncates: 0.2999 * 1000 gives 299 and 4.0 * 10 gives
// 40; the third argument changes none of these results, and a result past int32 or a NaN fails.
TEST(CalibrationConversion, SizeCodes) {
  int32_t code = 0;
  ASSERT_TRUE(calibration::SizeCode(0.3f, 1000, 0.01f, &code));
  EXPECT_EQ(code, 300);
  ASSERT_TRUE(calibration::SizeCode(0.3f, 1000, 0.001f, &code));
  EXPECT_EQ(code, 300);
  ASSERT_TRUE(calibration::SizeCode(4.0f, 10, 0.001f, &code));
  EXPECT_EQ(code, 40);
  ASSERT_TRUE(calibration::SizeCode(0.2999f, 1000, 0.01f, &code));
  EXPECT_EQ(code, 299);
  ASSERT_TRUE(calibration::SizeCode(-0.3f, 1000, 0.01f, &code));
  EXPECT_EQ(code, -299);  // towards zero
  EXPECT_FALSE(calibration::SizeCode(3e9f, 1, 0.01f, &code));
  EXPECT_FALSE(calibration::SizeCode(NAN, 1000, 0.01f, &code));
}

}  // namespace
