#include <gtest/gtest.h>

#include <cmath>

#include "CalibrationRecord.h"

namespace {

using deck::CalibrationRecord;

CalibrationRecord Parse(const std::string& line) {
  CalibrationRecord r;
  EXPECT_TRUE(deck::ParseCalibrationLine(line, &r)) << line;
  return r;
}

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
  EXPECT_EQ(r.lengthCode, 300);
  EXPECT_EQ(r.apertureCode, 40);
  EXPECT_FLOAT_EQ(r.p2, 8.5f);
  EXPECT_FLOAT_EQ(r.p5, 150.0f);
  EXPECT_FLOAT_EQ(r.p7, 2000.0f);
  // Without a point a field has one implied decimal; blanks count as nothing.
  r = Parse(" QD02  %%%%   300    40      0     85      0      0   1500   2000  2 000");
  EXPECT_TRUE(r.IsGeneric());
  EXPECT_FLOAT_EQ(r.p2, 8.5f);
  EXPECT_FLOAT_EQ(r.p6, 200.0f);
  EXPECT_FLOAT_EQ(r.p7, 200.0f);
  std::string line = " QD03  Q3     300    40";
  for (const char* field : {"-1.5", "1E1", "0.0", "0.0", "150.0", "200.0", "-2000.0"}) {
    line += std::string(7 - std::string(field).size(), ' ') + field;
  }
  r = Parse(line);
  EXPECT_FLOAT_EQ(r.p1, -1.5f);
  EXPECT_FLOAT_EQ(r.p2, 1.0f);  // "1E1" has no point: 0.1E1
  EXPECT_FLOAT_EQ(r.p7, -2000.0f);
}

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
  deck::CalibrationMatchRule keyed{0.001f, deck::LabelCompare::FixedField};
  deck::CalibrationMatchRule framework{0.01f, deck::LabelCompare::FirstWord};
  // Q1's own record stands after a generic record whose codes fit: the generic one wins.
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q1  ", 0.3f, 4.0f, keyed), 1u);
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q1  ", 0.25f, 4.0f, keyed), 2u);
  EXPECT_EQ(deck::FindCalibrationRecord(records, "Q9  ", 0.3f, 4.0f, keyed), 0u);
  EXPECT_EQ(deck::FindCalibrationRecord(records, "XX  ", 0.25f, 4.0f, keyed), 3u);
  EXPECT_EQ(deck::FindCalibrationRecord(records, "    ", 0.25f, 4.0f, framework), 3u);
  for (const auto& rule : {keyed, framework}) {
    EXPECT_EQ(deck::LengthCode(0.3f, rule.tolerance), 300);
    EXPECT_EQ(deck::ApertureCode(4.0f, rule.tolerance), 40);
    EXPECT_EQ(deck::LengthCode(0.2999f, rule.tolerance), 299);
  }
  EXPECT_EQ(deck::LengthCode(0.29999f, 0.001f), 299);
  EXPECT_EQ(deck::LengthCode(0.29999f, 0.01f), 300);
  // The compare modes differ on labels with inner or leading blanks.
  CalibrationRecord r = records[2];
  EXPECT_TRUE(deck::MatchesRecord(r, "Q1", 0, 0, keyed));
  EXPECT_FALSE(deck::MatchesRecord(r, " Q1 ", 0, 0, keyed));
  EXPECT_TRUE(deck::MatchesRecord(r, " Q1 ", 0, 0, framework));
  r.label = "Q1 A";
  EXPECT_TRUE(deck::MatchesRecord(r, "Q1  ", 0, 0, framework));
  EXPECT_FALSE(deck::MatchesRecord(r, "Q1  ", 0, 0, keyed));
}

TEST(CalibrationConversion, DefaultRecordAndWorkedValues) {
  CalibrationRecord d = deck::DefaultCalibrationRecord();
  EXPECT_FLOAT_EQ(deck::ExcitationToField(d, 1500.0f), 1.5f);
  EXPECT_FLOAT_EQ(deck::ExcitationToField(d, deck::CurrentToDac(d, 2.5f)), 2.5f);
  float current = 0;
  int32_t dac = 0;
  deck::FieldToExcitation(d, -2.0f, &current, &dac);
  EXPECT_FLOAT_EQ(current, -2.0f);
  EXPECT_EQ(dac, -2000);

  CalibrationRecord q = Record(0, 8.5f, 0, 0, 150, 200, 2000);
  EXPECT_FLOAT_EQ(deck::ExcitationToField(q, 1000.0f), 4.25f);
  deck::FieldToExcitation(q, 4.25f, &current, &dac);
  EXPECT_EQ(dac, 1000);
  EXPECT_FLOAT_EQ(current, 100.0f);
  // Rounding half away from zero.
  deck::FieldToExcitation(d, 0.0025f, &current, &dac);
  EXPECT_EQ(dac, 3);
  deck::FieldToExcitation(d, -0.0025f, &current, &dac);
  EXPECT_EQ(dac, -3);
}

TEST(CalibrationConversion, SaturatingRecordInvertsByNewtonSteps) {
  CalibrationRecord q = Record(0.1f, 10.0f, -1.2f, -0.4f, 120, 200, 4000);
  // Above the onset the field falls short of the linear one.
  float field = deck::ExcitationToField(q, 3800.0f);
  EXPECT_LT(field, 0.1f + 190.0f * 10.0f / 200.0f);
  float current = 0;
  int32_t dac = 0;
  deck::FieldToExcitation(q, field, &current, &dac);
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
          CalibrationRecord r = Record(p1, 8.5f, p3, -0.2f, 150, 200, p7);
          float current = 0;
          int32_t dac = 0;
          deck::FieldToExcitation(r, f, &current, &dac);
          SCOPED_TRACE(testing::Message() << "F=" << f << " p1=" << p1 << " p7=" << p7
                                          << " p3=" << p3);
          EXPECT_NEAR(deck::ExcitationToField(r, deck::CurrentToDac(r, current)), f, 2e-4f);
          // One DAC step is 8.5/2000 kG at most.
          EXPECT_NEAR(deck::ExcitationToField(r, static_cast<float>(dac)), f, 0.0043f);
          EXPECT_NEAR(deck::CurrentToDac(r, current), static_cast<float>(dac), 0.5f);
        }
      }
    }
  }
}

}  // namespace
