/*
 * Tests CalibrationTable against temporary files of fixed-column records: how records are read and
 * counted with the end record behind them, which lines make a record invalid, matching by label
 * and by size codes, and conversions between DAC values, fields and currents with the reason a
 * conversion is refused. The line-end tests run once with LF and once with CR LF text.
 */
#include "CalibrationTable.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::TempFile;
using fixtures::WithCrLf;

namespace {

class CalibrationTableLineEnds : public ::testing::TestWithParam<bool> {
protected:
  // With the parameter true the same text is written with CR LF line ends, so both endings must
  // give the same records.
  std::string Content(const std::string& lf) const { return GetParam() ? WithCrLf(lf) : lf; }
};

TEST_P(CalibrationTableLineEnds, ThreeRecordsAndTheEndRecord) {
  TempFile file("cal_three.cal",
                Content(" QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n"
                        " GEN1  %%%%   300    40    0.1  4.000    0.0    0.0  150.0  100.0 1000.0\n"
                        " QD02  Q2     500    60    0.0  9.000    0.0    0.0  150.0  200.0 -2000.0\n"));
  CalibrationTable table(file.path());
  // RecordCount counts the file's lines only; the table holds one more record behind them, the end
  // record at index 3, and nothing at index 4.
  ASSERT_EQ(table.RecordCount(), 3);

  const CalibrationTable::Record* q1 = table.GetRecord(0);
  EXPECT_EQ(q1->name, "QD01");
  EXPECT_EQ(q1->label, "Q1  ");
  EXPECT_EQ(q1->lengthCode, 300);
  EXPECT_EQ(q1->apertureCode, 40);
  // After the name, the label and the two codes come p1 to p7: 8.500 is p2 and the last column p7;
  // a negative p7 is read as it stands.
  EXPECT_FLOAT_EQ(q1->p2, 8.5f);
  EXPECT_FLOAT_EQ(q1->p7, 2000.0f);
  EXPECT_TRUE(q1->valid);
  EXPECT_FLOAT_EQ(table.GetRecord(2)->p7, -2000.0f);

  const CalibrationTable::Record* end = table.GetRecord(3);
  EXPECT_EQ(end->name, "%%%%");
  EXPECT_EQ(end->label, "");
  float field = 0;
  // Through the end record DAC 1500 gives 1.5, and field -2.0 gives DAC -2000 and -2.0 A: a factor
  // of 1000 between DAC value and field.
  ASSERT_TRUE(table.DacToField(1500, 3, &field));
  EXPECT_FLOAT_EQ(field, 1.5f);
  int32_t dac = 0;
  float amps = 0;
  ASSERT_TRUE(table.FieldToDac(-2.0f, 3, &dac, &amps));
  EXPECT_EQ(dac, -2000);
  EXPECT_FLOAT_EQ(amps, -2.0f);
  EXPECT_EQ(table.GetRecord(4), nullptr);
}

TEST_P(CalibrationTableLineEnds, LastLineWithoutLineEndIsNotARecord) {
  TempFile file("cal_noend.cal",
                Content(" QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n"
                        " QD02  Q2     500    60    0.0  9.000    0.0    0.0  150.0  200.0 2000.0"));
  CalibrationTable table(file.path());
  // The second line has no line end and is dropped, so index 1 is the end record here, which
  // matches nothing.
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.MatchesRecord(1, "Q2", 0.5f, 6.0f), 0);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, CalibrationTableLineEnds, ::testing::Values(false, true));

TEST(CalibrationTable, MatchingByLabelAndBySize) {
  TempFile file("cal_match.cal",
                " GEN1  %%%%   300    40    0.0  4.000    0.0    0.0  150.0  100.0 1000.0\n"
                " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n");
  CalibrationTable table(file.path());
  ASSERT_EQ(table.RecordCount(), 2);
  // generic and own are the expected results for record 0 (GEN1, label %%%%, codes 300 and 40) and
  // record 1 (label Q1, the same codes).
  struct Case {
    const char* label;
    float length, aperture;
    int32_t generic, own;
  } cases[] = {
      {"Q1", 0.3f, 4.0f, 1, 1},     // the generic record stands first in the file and wins
      {"Q1", 0.5f, 4.0f, 0, 1},     // padded record label against a bare element label
      {"Q1  ", 0.5f, 4.0f, 0, 1},
      {" Q1 ", 0.5f, 4.0f, 0, 1},   // first words compared
      {"Q2", 0.3f, 4.0f, 1, 0},
      {"Q2", 0.2999f, 4.0f, 0, 0},  // trunc(299.9 + 0.01) = 299
      {"Q2", 0.3f, 3.9f, 0, 0},
      {"", 0.5f, 4.0f, 0, 0},       // no word: no label match
      {"    ", 0.5f, 4.0f, 0, 0},
      {"Q2", NAN, 4.0f, 0, 0},
      {"Q2", 1e30f, 4.0f, 0, 0},    // no integer code
  };
  // Lengths become codes in thousandths and apertures in tenths: 0.3 gives 300 and 4.0 gives 40,
  // so the generic record matches by size whatever the label, and 3.9 (39) misses it; record 1
  // matches Q1 by label at 0.3 or 0.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("label '") + c.label + "' length " + std::to_string(c.length));
    EXPECT_EQ(table.MatchesRecord(0, c.label, c.length, c.aperture), c.generic);
    EXPECT_EQ(table.MatchesRecord(1, c.label, c.length, c.aperture), c.own);
  }
  EXPECT_EQ(table.MatchesRecord(2, "Q1", 0.3f, 4.0f), 0) << "the end record is never matched";
  EXPECT_EQ(table.MatchesRecord(-1, "Q1", 0.3f, 4.0f), 0);
}

TEST(CalibrationTable, InvalidRecordsNeverMatchNorConvert) {
  // Each line fails one check: fewer than eleven fields, a name or label longer than four
  // characters, a zero p2, p6 or p7, a code that is not a whole 32-bit number, or a value that is
  // no finite float; a generic %%%% record is held to the same count.
  const char* lines[] = {
      "",                                                                    // blank line
      " QD01  Q1",                                                          // short line
      " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0",  // one value short
      " QD01X Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0",  // name too long
      " QD01  Q1XYZ  300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0",  // label too long
      " QD01  Q1     300    40    0.0  0.000    0.0    0.0  150.0  200.0 2000.0",  // p2 = 0
      " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0    0.0 2000.0",  // p6 = 0
      " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0    0.0",  // p7 = 0
      " QD01  Q1   300.5    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0",  // code not whole
      " QD01  Q1 3000000000000 40  0.0  8.500    0.0    0.0  150.0  200.0 2000.0",  // code beyond 32 bits
      " QD01  Q1     300 -9999999999 0.0 8.500    0.0    0.0  150.0  200.0 2000.0",
      " QD01  Q1     300    40    0.0  8.5x0    0.0    0.0  150.0  200.0 2000.0",  // not a number
      " QD01  Q1     300    40    0.0  1e99     0.0    0.0  150.0  200.0 2000.0",  // no float
      " QD01  Q1     300    40    0.0  inf      0.0    0.0  150.0  200.0 2000.0",
      " QD01  %%%%   300    40    0.0  8.500    0.0    0.0  150.0  200.0",  // generic, short
  };
  for (const char* line : lines) {
    SCOPED_TRACE(std::string("line '") + line + "'");
    TempFile file("cal_invalid.cal", std::string(line) + "\n");
    CalibrationTable table(file.path());
    // One line gives one record, invalid, with the end record at index 1 behind it.
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_FALSE(table.GetRecord(0)->valid);
    EXPECT_EQ(table.MatchesRecord(0, "Q1", 0.3f, 4.0f), 0);
    EXPECT_EQ(table.MatchesRecord(0, "", 0.3f, 4.0f), 0);
    // Outputs start at 7 so the checks show that a refused conversion writes zeros into them.
    int32_t dac = 7;
    float amps = 7, field = 7;
    EXPECT_FALSE(table.FieldToDac(1.0f, 0, &dac, &amps));
    EXPECT_EQ(dac, 0);
    EXPECT_EQ(amps, 0.0f);
    EXPECT_FALSE(table.DacToField(1000, 0, &field));
    EXPECT_EQ(field, 0.0f);
    EXPECT_TRUE(table.DacToField(1000, 1, &field)) << "the end record still converts";
  }
}

TEST(CalibrationTable, MissingOrEmptyFileHasNoRecordsAtAll) {
  TempFile missing("cal_missing.cal");
  TempFile empty("cal_empty.cal", "");
  // missing is given no content and names a file that is not there; neither file yields even the
  // end record, unlike a file of invalid lines.
  for (const TempFile* f : {&missing, &empty}) {
    CalibrationTable table(f->path());
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.GetRecord(0), nullptr);
    int32_t dac = 1;
    float amps = 1, field = 1;
    EXPECT_FALSE(table.FieldToDac(1.0f, 0, &dac, &amps));
    EXPECT_FALSE(table.DacToField(1000, 0, &field));
  }
}

TEST(CalibrationTable, SettingsThatCannotBeDacValuesAreRefused) {
  TempFile file("cal_huge.cal",
                " QD01  Q1     300    40    0.0  1e-30    0.0    0.0  1e30   1.0   1000.0\n"
                " QD02  Q2     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n");
  CalibrationTable table(file.path());
  ASSERT_EQ(table.RecordCount(), 2);
  ASSERT_TRUE(table.GetRecord(0)->valid);
  int32_t dac = 7;
  float amps = 7;
  // Record 0 is valid, but field 5.0 times p7 1000 over p2 1e-30 is about 5e33, no 32-bit DAC
  // value, and the outputs are zeroed.
  EXPECT_FALSE(table.FieldToDac(5.0f, 0, &dac, &amps)) << "beyond 32 bits";
  EXPECT_EQ(dac, 0);
  EXPECT_EQ(amps, 0.0f);
  // Not-a-number and infinity are refused even by a usable record.
  EXPECT_FALSE(table.FieldToDac(NAN, 1, &dac, &amps));
  EXPECT_FALSE(table.FieldToDac(INFINITY, 1, &dac, &amps));
  EXPECT_EQ(dac, 0);
  EXPECT_TRUE(table.FieldToDac(5.0f, 1, &dac, &amps));
  EXPECT_EQ(dac, 1176);  // 5.0 / 8.5 * 2000, rounded
}

TEST(CalibrationTable, AnyNumberOfRecords) {
  std::string text;
  // 1499 % 100 = 99, so the last record's label is Q99; it matches by label although sizes of 0
  // differ from its codes 300 and 40.
  for (int i = 0; i < 1500; ++i)
    text += " QD01  Q" + std::to_string(i % 100) + "     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n";
  TempFile file("cal_many.cal", text);
  CalibrationTable table(file.path());
  EXPECT_EQ(table.RecordCount(), 1500);
  EXPECT_EQ(table.MatchesRecord(1499, "Q99", 0, 0), 1);
}

// The worked conversions, through the table.
TEST(CalibrationTable, WorkedConversions) {
  TempFile file("cal_worked.cal",
                " QD01  Q1     300    40    0.0  8.500    0.0    0.0  150.0  200.0 2000.0\n"
                " QD02  Q2     300    40    0.0  8.500    0.0    0.0  150.0  200.0 -2000.0\n");
  CalibrationTable table(file.path());
  float field = 0, amps = 0;
  int32_t dac = 0;
  // DAC to field scales by p2 / p7: 1000 × 8.5 / 2000 = 4.25; back, 4.25 × 2000 / 8.5 = 1000, with
  // the current 1000 × 200 / 2000 = 100 A.
  ASSERT_TRUE(table.DacToField(1000, 0, &field));
  EXPECT_FLOAT_EQ(field, 4.25f);
  ASSERT_TRUE(table.FieldToDac(4.25f, 0, &dac, &amps));
  EXPECT_EQ(dac, 1000);
  EXPECT_FLOAT_EQ(amps, 100.0f);
  // Negative polarity inverts the DAC value and the field; the current is
  // the one that gives the DAC value through D = I * p7 / p6.
  ASSERT_TRUE(table.DacToField(1000, 1, &field));
  EXPECT_FLOAT_EQ(field, -4.25f);
  ASSERT_TRUE(table.FieldToDac(4.25f, 1, &dac, &amps));
  EXPECT_EQ(dac, -1000);
  EXPECT_FLOAT_EQ(amps, 100.0f);
}

// Both directions stay within a record's range, for quadrupoles and bends
// of either polarity; the end record takes any 32-bit value.
TEST(CalibrationTable, ConversionsStayWithinTheRecordsRange) {
  TempFile file("cal_range.cal",
                " BM01  B1    1600   250    0.0   12.0   -0.4   -0.2  400.0  500.0 4000.0\n"
                " QD02  QT2    400   500  0.020    9.2 -0.150 -0.050  160.0  200.0 -2000.\n");
  CalibrationTable table(file.path());
  ASSERT_EQ(table.RecordCount(), 2);
  // LargestDac is |p7| for both records of this file; the end record's 2147483520 is the largest
  // float below 2^31, and an index past the end gives 0.
  EXPECT_EQ(table.LargestDac(0), 4000);
  EXPECT_EQ(table.LargestDac(1), 2000);
  EXPECT_EQ(table.LargestDac(2), 2147483520);
  EXPECT_EQ(table.LargestDac(3), 0);
  const struct {
    int32_t index;
    float field;
    deck::Conversion why;
  } fields[] = {
      {0, 9.74f, deck::Conversion::Done},
      {0, 11.4f, deck::Conversion::Done},
      {0, 11.5f, deck::Conversion::BeyondCurve},  // beyond full scale, short of the curve's top
      {0, 12.0f, deck::Conversion::BeyondCurve},  // beyond the curve's top near 11.63 kG
      {0, -12.0f, deck::Conversion::BeyondCurve},
      {1, -8.5f, deck::Conversion::Done},
      {1, 9.5f, deck::Conversion::BeyondCurve},
      {1, NAN, deck::Conversion::NotANumber},
      {2, 2.0e6f, deck::Conversion::Done},
      {2, 3.0e6f, deck::Conversion::BeyondCurve},
  };
  for (const auto& c : fields) {
    SCOPED_TRACE(testing::Message() << "record " << c.index << " field " << c.field);
    int32_t dac = 7;
    float amps = 7, back = 7;
    deck::Conversion why = deck::Conversion::Done;
    // The boolean result must agree with why being Done; a refused field leaves dac and amps at 0.
    EXPECT_EQ(table.FieldToDac(c.field, c.index, &dac, &amps, &why), c.why == deck::Conversion::Done);
    EXPECT_EQ(why, c.why);
    if (c.why != deck::Conversion::Done) {
      EXPECT_EQ(dac, 0);
      EXPECT_EQ(amps, 0.0f);
      continue;
    }
    // A converted field gives a DAC value within the record's range that converts back to within
    // 0.01 of that field.
    EXPECT_LE(std::abs(dac), table.LargestDac(c.index));
    ASSERT_TRUE(table.DacToField(dac, c.index, &back));
    EXPECT_NEAR(back, c.field, 0.01f);
  }
  const struct {
    int32_t index;
    int32_t dac;
    deck::Conversion why;
  } dacs[] = {
      {0, 4000, deck::Conversion::Done},
      {0, -4000, deck::Conversion::Done},
      {0, 4001, deck::Conversion::OutsideRange},
      {1, INT32_MAX, deck::Conversion::OutsideRange},
      {1, INT32_MIN, deck::Conversion::OutsideRange},
      {2, 2000000000, deck::Conversion::Done},
      {2, INT32_MAX, deck::Conversion::OutsideRange},
  };
  // 4001 passes record 0's 4000; INT32_MAX passes the end record's 2147483520 while 2000000000
  // does not, and both 32-bit extremes fall outside record 1's 2000.
  for (const auto& c : dacs) {
    SCOPED_TRACE(testing::Message() << "record " << c.index << " DAC " << c.dac);
    float field = 7;
    deck::Conversion why = deck::Conversion::Done;
    EXPECT_EQ(table.DacToField(c.dac, c.index, &field, &why), c.why == deck::Conversion::Done);
    EXPECT_EQ(why, c.why);
    if (c.why != deck::Conversion::Done) {
      EXPECT_EQ(field, 0.0f);
    }
  }
}

}  // namespace

