/*
 * Runs SecondOrderReader over binary files built with Bytes. Each file is a 46-byte header of unit
 * slots followed by 438-byte records holding type, z, label, rotation and five rows of 21 float
 * terms. The reader takes the run file, the name of the first kept run (neighbouring numbered
 * files are counted too) and the run file again. Curves and the largest-terms text come from the
 * records as first read, turned by the record's rotation. Kept runs are converted into the run's
 * units. Some tests use the global failed-run mark, which must be cleared afterwards.
 */
#include "SecondOrderReader.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::Bytes;
using fixtures::TempFile;

namespace {

// Eleven four-character slots fill header bytes 0-43. Index i of T_ijk uses slot i - 1, so slots
// 0-4 serve x, x', y, y' and l, and slot 5 serves dp/p.
const char* const kUnits = "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ";

struct Rec {
  int32_t type;
  float z;
  std::string label;
  float rotation;
  // Columns hold jk with j ≤ k in the order 11, 12, 22, 13, 23, 33, …, 66, so column = k(k-1)/2 +
  // j - 1. For example, 23 gives 3 + 1 = 4, and 66 gives 15 + 5 = 20.
  std::map<std::pair<int, int>, float> terms;  // (row 1-5, column 0-20) -> value
};

// Header 0-43, trailer 44-45; record n at 46 + 438 n: type, z, label,
// rotation, then row i at 16 + 84 (i - 1).
std::string SecondOrderFile(const std::string& units, const std::vector<Rec>& records) {
  // Each row holds 21 floats, which is 84 bytes. Record 1 starts at 46 + 438 = 484, and its row 3
  // column 2 sits at 484 + 16 + 168 + 8 = 676. The rows end at byte 436 of the record, where the
  // CRLF fills the last two bytes.
  Bytes b(46);
  b.Text(0, units).Text(44, "\r\n");
  for (size_t n = 0; n < records.size(); ++n) {
    const Rec& r = records[n];
    size_t at = 46 + 438 * n;
    b.Resize(at + 438);
    // The label is padded or cut to exactly four characters.
    b.Int32(at, r.type).Float(at + 4, r.z).Text(at + 8, (r.label + "    ").substr(0, 4)).Float(at + 12, r.rotation);
    for (const auto& t : r.terms)
      b.Float(at + 16 + 84 * static_cast<size_t>(t.first.first - 1) + 4 * static_cast<size_t>(t.first.second), t.second);
    b.Text(at + 436, "\r\n");
  }
  return b.str();
}

// Only whole records count, computed as (size - 46) / 438: 483 bytes hold none and 921 hold one.
// Below 46 bytes there is no header.
TEST(SecondOrderReader, RecordCountAndUnits) {
  const std::string header = Bytes(46).Text(0, kUnits).str();
  struct {
    size_t size;
    int32_t count;
  } cases[] = {{0, 0}, {45, 0}, {46, 0}, {483, 0}, {484, 1}, {921, 1}, {922, 2}};
  for (auto c : cases) {
    std::string bytes = header + std::string(1000, '\0');
    bytes.resize(c.size);
    TempFile file("sor_size.dat", bytes);
    SecondOrderReader reader(file.path(), "", file.path());
    EXPECT_EQ(reader.GetRecordCount(), c.count) << c.size << " bytes";
  }
  // An angle unit in the first length slot makes the reader refuse the whole file, so it has no
  // records and no steps.
  TempFile refused("sor_refused.dat", SecondOrderFile("MR  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", {{3, 1, "D1", 0, {}}}));
  SecondOrderReader r1(refused.path(), "", refused.path());
  EXPECT_EQ(r1.GetRecordCount(), 0);
  EXPECT_EQ(r1.Next(), nullptr);
  TempFile good("sor_units.dat", SecondOrderFile(kUnits, {{3, 1, "D1", 0, {}}}));
  SecondOrderReader r2(good.path(), "", good.path());
  EXPECT_EQ(r2.GetRecordCount(), 1);
  EXPECT_STREQ(r2.GetUnit(7), "m");
  EXPECT_STREQ(r2.GetUnit(5), "% ");
  TempFile missing("sor_missing.dat");
  SecondOrderReader r3(missing.path(), "", missing.path());
  EXPECT_EQ(r3.GetRecordCount(), 0);
  EXPECT_EQ(r3.GetFileCount(), 0);
}

// Second-order records a failed graphic run left (written or stale) are no
// second-order run, and the kept runs go with them, until the file changes.
TEST(SecondOrderReader, RecordsAFailedRunLeftAreNoRun) {
  TempFile run("sor_failed_FOR000.DAT", SecondOrderFile(kUnits, {{3, 1, "OLD", 0, {}}}));
  TempFile keep0("sor_failed_KEEP0.DAT", SecondOrderFile(kUnits, {{3, 1, "K0", 0, {}}}));
  // The mark outlives any reader. While it is set, the run and its kept run count as nothing; once
  // the file is rewritten, the new records are read. ForgetFailedRuns clears the mark so later
  // tests start without it.
  MarkLeftByFailedRun(run.path());
  {
    SecondOrderReader reader(run.path(), keep0.path(), run.path());
    EXPECT_EQ(reader.GetRecordCount(), 0);
    EXPECT_EQ(reader.GetFileCount(), 0);
    EXPECT_EQ(reader.Next(), nullptr);
  }
  run.Write(SecondOrderFile(kUnits, {{3, 1, "NEW", 0, {}}, {3, 2, "NEW2", 0, {}}}));
  SecondOrderReader reader(run.path(), "", run.path());
  EXPECT_EQ(reader.GetRecordCount(), 2);
  ForgetFailedRuns();
}

TEST(SecondOrderReader, StepsFindEveryRecord) {
  TempFile file("sor_steps.dat", SecondOrderFile(kUnits, {{3, 1.0f, "D1", 0, {}},
                                                          {16, 1.0f, "", 0, {}},
                                                          {5, 1.3f, " Q1 ", 0, {}},
                                                          {20, 1.3f, "R1", 90, {}},
                                                          {4, 2.5f, "B1", 0, {}}}));
  SecondOrderReader reader(file.path(), "", file.path());
  // The type picks the name: 3 is *DRIFT*, 5 is *QUAD*, 20 is *Z RO* and 4 is *BEND*. Type 16
  // shows only z, with no name or label.
  const char* expected[] = {"*DRIFT*      1.000 m   D1  ", "   1.000 m       ", "*QUAD*       1.300 m    Q1 ",
                            "*Z RO*       1.300 m   R1  ", "*BEND*       2.500 m   B1  "};
  for (const char* line : expected) {
    const char* s = reader.Next();
    ASSERT_NE(s, nullptr) << line;
    EXPECT_STREQ(s, line);
  }
  EXPECT_EQ(reader.Next(), nullptr);

  reader.Rewind();
  ASSERT_NE(reader.Next(), nullptr);
  // Unlike PlotSectionReader, Previous gives the record before the one shown, so after the first
  // record there is nothing.
  EXPECT_EQ(reader.Previous(), nullptr) << "nothing before the first record";
  ASSERT_NE(reader.Next(), nullptr);
  const char* s = reader.Previous();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "*DRIFT*      1.000 m   D1  ");

  reader.Rewind();
  // NextAtZ(1.2) skips both records at 1.0. NextWithLabel("Q1") finds the " Q1 " record, so in
  // this reader padding does not separate labels.
  ASSERT_NE(s = reader.NextAtZ(1.2f), nullptr);
  EXPECT_STREQ(s, "*QUAD*       1.300 m    Q1 ");
  reader.Rewind();
  ASSERT_NE(s = reader.NextWithLabel("Q1"), nullptr);
  EXPECT_STREQ(s, "*QUAD*       1.300 m    Q1 ");
  reader.Rewind();
  ASSERT_NE(s = reader.NextAtZ(0.0f), nullptr);
  EXPECT_STREQ(s, "*DRIFT*      1.000 m   D1  ");
}

// The Tijk listing's bar waits between steps holding no file: FOR000.DAT
// and its kept runs can be replaced meanwhile, and the steps and curves
// stay those of the run read.
TEST(SecondOrderReader, HoldsNoFileAndStepsThroughTheRunItRead) {
  TempFile file("sor_held.dat", SecondOrderFile(kUnits, {{3, 1.0f, "D1", 0, {{{1, 0}, 0.5f}}},
                                                         {5, 2.0f, "Q1", 0, {{{1, 0}, 0.7f}}}}));
  TempFile kept("sor_KEPH0.DAT", SecondOrderFile(kUnits, {{3, 1.0f, "K1", 0, {{{1, 0}, 0.25f}}}}));
  SecondOrderReader reader(file.path(), "sor_KEPH0.DAT", file.path());
  ASSERT_EQ(reader.GetFileCount(), 2);
  ASSERT_NE(reader.Next(), nullptr);
  // The files are removed and the run rewritten between two steps. The second step still shows Q1,
  // and the kept run still gives 0.25, so both come from what the reader first read.
  EXPECT_EQ(std::remove(file.path().c_str()), 0) << "FOR000.DAT is held open";
  EXPECT_EQ(std::remove(kept.path().c_str()), 0) << "the kept run is held open";
  ASSERT_TRUE(fixtures::WriteFile(file.path(), SecondOrderFile(kUnits, {{3, 9.0f, "NEW", 0, {}}})));
  const char* second = reader.Next();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(std::string(second).find("Q1"), std::string::npos) << second;
  reader.ParseSelection("DTM 111");
  int count = 0;
  float scale = 0.0f, z[2] = {}, v[4][2] = {};
  // There is one output array per selected code. File 1 is the kept run, and its single record
  // gives one point.
  float* const values[4] = {v[0], v[1], v[2], v[3]};
  EXPECT_EQ(reader.SelectedCurves(1, &count, &scale, z, values, 2), 1);
  EXPECT_FLOAT_EQ(v[0][0], 0.25f) << "the kept run as it was read";
}

TEST(SecondOrderReader, RotationTransform) {
  struct Case {
    float rotation;
    int source[6];   // source row of rows 1-5 (index 0 unused)
    float sign[6];
  } cases[] = {
      {0.0f, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
      {90.0f, {0, 3, 4, 1, 2, 5}, {0, -1, -1, 1, 1, 1}},
      {90.7f, {0, 3, 4, 1, 2, 5}, {0, -1, -1, 1, 1, 1}},
      {-90.0f, {0, 3, 4, 1, 2, 5}, {0, 1, 1, -1, -1, 1}},
      {180.0f, {0, 1, 2, 3, 4, 5}, {0, -1, -1, -1, -1, 1}},
      {-180.0f, {0, 1, 2, 3, 4, 5}, {0, -1, -1, -1, -1, 1}},
      {89.9f, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
      {270.0f, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
      {NAN, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
      {1e30f, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
  };
  // At 90 and -90, rows 1 and 2 swap with rows 3 and 4. The x rows are negated at 90 and the y
  // rows at -90. At ±180, rows 1-4 are negated, and row 5 never changes. 90.7 acts as 90, while
  // 89.9, 270, NaN and 1e30 act as no rotation.
  for (const Case& c : cases) {
    for (int row = 1; row <= 5; ++row) {
      int source = 0;
      float sign = 0;
      SecondOrderReader::RotationOf(c.rotation, row, &source, &sign);
      EXPECT_EQ(source, c.source[row]) << c.rotation << " row " << row;
      EXPECT_EQ(sign, c.sign[row]) << c.rotation << " row " << row;
    }
  }
}

TEST(SecondOrderReader, LargestTermsAfterRotation) {
  Rec r{5, 1.0f, "Q1", 90.0f, {{{1, 0}, 1.0f}, {{1, 3}, -2.0f}, {{3, 2}, 3.0f}, {{3, 20}, -0.5f}, {{5, 14}, 4.0f}}};
  TempFile file("sor_rot.dat", SecondOrderFile(kUnits, {r}));
  SecondOrderReader reader(file.path(), "", file.path());
  ASSERT_NE(reader.Next(), nullptr);
  const SecondOrderReader::TermLines* t = reader.LargestTermsOfRow(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->names, "    *1 22*    *1 66*") << "x shows the y terms";
  EXPECT_EQ(t->values, "   -3.0000    0.5000") << "with the sign changed";
  t = reader.LargestTermsOfRow(2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->names, "    *3 13*    *3 11*");
  EXPECT_EQ(t->values, "   -2.0000    1.0000") << "y shows the x terms unchanged";
  t = reader.LargestTermsOfRow(4);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->names, "    *5 55*");
  EXPECT_EQ(t->values, "    4.0000") << "row l never changes";
  EXPECT_EQ(reader.LargestTermsOfRow(1), nullptr) << "all zero";
  EXPECT_EQ(reader.LargestTermsOfRow(0), nullptr) << "the terms taken stay cleared";
  EXPECT_EQ(reader.LargestTermsOfRow(5), nullptr);
  EXPECT_EQ(reader.LargestTermsOfRow(-1), nullptr);
}

TEST(SecondOrderReader, LargestTermsTiesCountAndLargeValues) {
  Rec r{5, 1.0f, "Q1", 0.0f, {}};
  // Row 1: eight non-zero terms, two ties of magnitude.
  float row1[] = {0, 5, 0, -7, 7, 0, 1, 2, 3, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f};
  for (int c = 0; c < 21; ++c)
    if (row1[c] != 0) r.terms[{1, c}] = row1[c];
  // Row 2: three non-zero terms; row 3: values too large for ten columns.
  r.terms[{2, 2}] = 1;
  r.terms[{2, 5}] = -1;
  r.terms[{2, 9}] = 0.25f;
  r.terms[{3, 0}] = 1.5e9f;
  r.terms[{3, 1}] = -3e38f;  // no term of a beam line
  TempFile file("sor_ties.dat", SecondOrderFile(kUnits, {r}));
  SecondOrderReader reader(file.path(), "", file.path());
  ASSERT_NE(reader.Next(), nullptr);

  const SecondOrderReader::TermLines* t = reader.LargestTermsOfRow(0);
  ASSERT_NE(t, nullptr);
  // By magnitude: -7 (13) and 7 (23), 5 (12) and 5 (25), 3 (34), 2 (24), then 1 (14) and 0.5 (66).
  // Equal magnitudes keep column order, and six terms come per call.
  EXPECT_EQ(t->names, "    *1 13*    *1 23*    *1 12*    *1 25*    *1 34*    *1 24*");
  EXPECT_EQ(t->values, "   -7.0000    7.0000    5.0000    5.0000    3.0000    2.0000");
  ASSERT_NE(t = reader.LargestTermsOfRow(0), nullptr) << "the next ones";
  EXPECT_EQ(t->names, "    *1 14*    *1 66*");
  EXPECT_EQ(reader.LargestTermsOfRow(0), nullptr);

  ASSERT_NE(t = reader.LargestTermsOfRow(1), nullptr);
  EXPECT_EQ(t->names, "    *2 22*    *2 33*    *2 44*");
  EXPECT_EQ(t->values, "    1.0000   -1.0000    0.2500");

  ASSERT_NE(t = reader.LargestTermsOfRow(2), nullptr);
  EXPECT_EQ(t->names, "    *3 12*    *3 11*");
  // -3e38 at column 1 sorts first and shows as stars. 1.5e9 overflows the ten-character field but
  // is written out in full.
  EXPECT_EQ(t->values, "********** 1500000000.0000") << "invalid in its column; a real value is never cut";
}

TEST(SecondOrderReader, ParseSelection) {
  TempFile file("sor_sel.dat", SecondOrderFile(kUnits, {}));
  SecondOrderReader reader(file.path(), "", file.path());
  struct Case {
    const char* text;
    std::vector<std::string> texts;   // the four selection texts
    std::vector<int> columns;         // per selected code
    std::vector<int> rows;
    std::vector<std::string> unread;  // words not taken as codes
  } cases[] = {
      {"DTM 122 516", {"T122", "T516", "T111", "T111"}, {2, 15}, {1, 5}, {}},
      // T_ijk = T_ikj: j and k in either order address the same column.
      {"DTM 121", {"T121", "T111", "T111", "T111"}, {1}, {1}, {}},
      {"DTM 131", {"T131", "T111", "T111", "T111"}, {3}, {1}, {}},
      {"DTM T561", {"T561", "T111", "T111", "T111"}, {15}, {5}, {}},
      {"DTM T161 T165 T221", {"T161", "T165", "T221", "T111"}, {15, 19, 1}, {1, 1, 2}, {}},
      {"X 111 212 313 466 555", {"T111", "T212", "T313", "T466"}, {0, 1, 3, 20}, {1, 2, 3, 4}, {"555"}},
      {"DTM 622 100 170 -122", {"T111", "T111", "T111", "T111"}, {}, {}, {"622", "100", "170", "-122"}},
      {"DTM 567 107", {"T111", "T111", "T111", "T111"}, {}, {}, {"567", "107"}},
      {"DTM", {"T111", "T111", "T111", "T111"}, {}, {}, {}},
      {"", {"T111", "T111", "T111", "T111"}, {}, {}, {}},
      {"DTM abc 122", {"T122", "T111", "T111", "T111"}, {2}, {1}, {"abc"}},
      {"DTM 123456789012", {"T111", "T111", "T111", "T111"}, {}, {}, {"123456789012"}},
      {"DTM 122 abc 516", {"T122", "T516", "T111", "T111"}, {2, 15}, {1, 5}, {"abc"}},
      {"DTM T226 X T126", {"T226", "T126", "T111", "T111"}, {16, 16}, {2, 1}, {"X"}},
      // A first word that is a code is a code: a DTM.DAT line of codes only.
      {"DTM T226", {"T226", "T111", "T111", "T111"}, {16}, {2}, {}},
      {"T226", {"T226", "T111", "T111", "T111"}, {16}, {2}, {}},
      {"116 126", {"T116", "T126", "T111", "T111"}, {15, 16}, {1, 1}, {}},
      {"999 111", {"T111", "T111", "T111", "T111"}, {0}, {1}, {"999"}},
      {"T111 T122 t516", {"T111", "T122", "T516", "T111"}, {0, 2, 15}, {1, 1, 5}, {}},
      {"DTM T111 122 T999", {"T111", "T122", "T111", "T111"}, {0, 2}, {1, 1}, {"T999"}},
      {"DTM T TT12", {"T111", "T111", "T111", "T111"}, {}, {}, {"T", "TT12"}},
  };
  // A code is an optional T or t, then i in 1-5 and j, k in 1-6, up to four codes. It is stored in
  // uppercase with the digits in the order given, so "T121" maps to column 1. Unused slots read
  // "T111". Rejected words and a fifth code such as "555" become unread words. A leading "DTM" or
  // "X" is dropped, but a leading "999" is reported as unread.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    reader.ParseSelection(c.text);
    EXPECT_EQ(reader.GetSelectionCount(), static_cast<int>(c.columns.size()));
    for (int s = 0; s < 4; ++s) EXPECT_EQ(std::string(reader.GetSelectionText(s)), c.texts[s]) << s;
    for (size_t s = 0; s < c.columns.size(); ++s) {
      EXPECT_EQ(reader.GetSelectionColumn(static_cast<int>(s)), c.columns[s]) << s;
      EXPECT_EQ(reader.GetSelectionRow(static_cast<int>(s)), c.rows[s]) << s;
      EXPECT_TRUE(reader.IsSelectionValid(static_cast<int>(s))) << s;
    }
    // The index just past the last code is never valid.
    EXPECT_FALSE(reader.IsSelectionValid(static_cast<int>(c.columns.size())));
    EXPECT_EQ(reader.HasValidSelection(), !c.columns.empty());
    EXPECT_EQ(reader.GetUnreadWords(), c.unread);
  }
  // Only selection texts 0-3 exist.
  EXPECT_EQ(reader.GetSelectionText(4), nullptr);
  EXPECT_EQ(reader.GetSelectionText(-1), nullptr);
}

// T561 and T516 are one term: both codes draw the stored column 16 of row 5.
TEST(SecondOrderReader, AnOrderOfJAndKDrawsTheSameTerm) {
  std::vector<Rec> run;
  for (int i = 0; i < 3; ++i) {
    Rec r{5, static_cast<float>(i), "Q", 0, {}};
    r.terms[{5, 15}] = 0.01f * static_cast<float>(i + 1);  // 16
    r.terms[{5, 5}] = 5.0f;                                // 33, what 561 took before
    r.terms[{1, 4}] = -2.0f;                               // 23
    run.push_back(r);
  }
  TempFile file("sor_order.dat", SecondOrderFile(kUnits, run));
  SecondOrderReader reader(file.path(), "", file.path());
  reader.ParseSelection("DTM T516 T561 T132 T123");
  float z[3], a[3], b[3], c[3], d[3];
  float* const values[4] = {a, b, c, d};
  int count = 0;
  float scale = 0;
  ASSERT_EQ(reader.SelectedCurves(0, &count, &scale, z, values, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(a[i], 0.01f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(b[i], a[i]) << i;
    EXPECT_EQ(c[i], -2.0f) << i;
    EXPECT_EQ(d[i], c[i]) << i;
  }
  // Here the scale is the largest selected magnitude, |-2|, times 1.25. The unselected 5.0 does
  // not count.
  EXPECT_FLOAT_EQ(scale, 2.0f * 1.25f);
}

// A kept run from a deck in other units: its terms are taken to the run's
// units by its own header, T_ijk scaled as x_i / (x_j x_k); a kept run whose
// unit does not convert is not drawn and is named.
TEST(SecondOrderReader, KeptRunsAreDrawnInTheUnitsOfTheRun) {
  auto run = [](float t111, float t122, float t116, float t166) {
    Rec r{5, 2.0f, "Q", 0, {}};
    r.terms[{1, 0}] = t111;
    r.terms[{1, 2}] = t122;
    r.terms[{1, 15}] = t116;
    r.terms[{1, 20}] = t166;
    return std::vector<Rec>{r};
  };
  TempFile runFile("sor_u_FOR000.DAT", SecondOrderFile(kUnits, run(1, 1, 1, 1)));
  // The same beam line in mm and per mille; one in an unknown length; one
  // in metres along z that are centimetres.
  TempFile mm("sor_U0.DAT", SecondOrderFile("MM  MR  MM  MR  MM  PM  DEG M   KG  XX  GEV ", run(0.1f, 10, 0.1f, 0.1f)));
  TempFile odd("sor_U1.DAT", SecondOrderFile("QQ  MR  QQ  MR  QQ  PC  DEG M   KG  XX  GEV ", run(1, 1, 1, 1)));
  TempFile same("sor_U2.DAT", SecondOrderFile(kUnits, run(3, 3, 3, 3)));
  SecondOrderReader reader(runFile.path(), "sor_U0.DAT", runFile.path());
  // The run comes first, then the three kept files numbered from U0, as file indexes 0-3.
  ASSERT_EQ(reader.GetFileCount(), 4);
  reader.ParseSelection("DTM 111 122 116 166");
  struct {
    int file;
    bool drawn;
    float expected[4];
  } cases[] = {{0, true, {1, 1, 1, 1}},
               {1, true, {1, 1, 1, 1}},  // mm to cm: x 0.1, dp/p (per mille to per cent) 0.1
               {2, false, {}},
               {3, true, {3, 3, 3, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    float z[2] = {-1, -1}, a[2], b[2], d[2], e[2];
    float* const values[4] = {a, b, d, e};
    int count = 0;
    float scale = 0;
    const int32_t points = reader.SelectedCurves(c.file, &count, &scale, z, values, 2);
    EXPECT_EQ(reader.IsFileDrawn(c.file), c.drawn);
    if (!c.drawn) {
      EXPECT_EQ(points, 0);
      // A file left out gives no points and a zero scale, and LeftOutRuns names it with both
      // units.
      EXPECT_EQ(scale, 0.0f);
      continue;
    }
    ASSERT_EQ(points, 1);
    EXPECT_EQ(z[0], 2.0f);
    const float got[4] = {a[0], b[0], d[0], e[0]};
    for (int s = 0; s < 4; ++s) EXPECT_NEAR(got[s], c.expected[s], 1e-5f) << s;
  }
  const auto left = reader.LeftOutRuns();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "sor_U1.DAT");
  EXPECT_EQ(left[0].savedUnit, "QQ");
  EXPECT_EQ(left[0].currentUnit, "cm");
}

TEST(SecondOrderReader, SelectedCurvesStayWithinTheCapacity) {
  std::vector<Rec> run = {{3, 1, "D1", 0, {{{1, 2}, 1.0f}}}, {3, 2, "D2", 0, {{{1, 2}, 2.0f}}}};
  std::vector<Rec> kept;
  for (int i = 0; i < 7; ++i) {
    // Kept record 3 is a *Z RO* record and gives no point. Record 5 is turned by 90 degrees,
    // record 2 holds 1e30 in T122, and record 6 holds NaN in T516.
    Rec r{i == 3 ? 20 : 5, static_cast<float>(i), "K", i == 5 ? 90.0f : 0.0f, {}};
    r.terms[{1, 2}] = i == 2 ? 1e30f : static_cast<float>(i + 1);  // one beyond any beam line
    r.terms[{3, 2}] = 10.0f * static_cast<float>(i + 1);
    r.terms[{5, 15}] = i == 6 ? NAN : -0.5f;
    kept.push_back(r);
  }
  TempFile runFile("sor_FOR000.DAT", SecondOrderFile(kUnits, run));
  TempFile keep0("sor_KEEP0.DAT", SecondOrderFile(kUnits, kept));
  SecondOrderReader reader(runFile.path(), "sor_KEEP0.DAT", runFile.path());
  ASSERT_EQ(reader.GetFileCount(), 2);
  reader.ParseSelection("DTM 122 516 332");

  // Arrays sized for the run's own file, with a guard after them.
  const float guard = 12345.0f;
  // Each array's third element is a guard that must stay untouched at capacity 2. count still
  // reports all three selected codes.
  float z[3], v0[3], v1[3], v2[3], v3[3];
  for (float* a : {z, v0, v1, v2, v3}) a[2] = guard;
  float* const values[4] = {v0, v1, v2, v3};
  int count = 0;
  float scale = 0;
  EXPECT_EQ(reader.SelectedCurves(1, &count, &scale, z, values, 2), 2);
  for (float* a : {z, v0, v1, v2, v3}) EXPECT_EQ(a[2], guard);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(v0[1], 2.0f);

  float zz[10], a0[10], a1[10], a2[10];
  // Only three codes are selected, so the fourth array may be null.
  float* const all[4] = {a0, a1, a2, nullptr};
  EXPECT_EQ(reader.SelectedCurves(1, &count, &scale, zz, all, 10), 6) << "the rotation record gives no point";
  const float expectZ[] = {0, 1, 2, 4, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(zz[i], expectZ[i]) << i;
  // This is kept record 5: its row 3 column 2 term, 10 · 6 = 60, moves into row 1 negated.
  EXPECT_EQ(a0[4], -60.0f) << "at 90 degrees x takes y's term with its sign changed";
  EXPECT_EQ(a0[2], 1e30f) << "stored as it is, for the plot to leave out";
  EXPECT_TRUE(std::isnan(a1[5])) << "a value that is no number stays none, for the plot to leave out";
  EXPECT_EQ(a1[0], -0.5f);
  EXPECT_FLOAT_EQ(scale, 60.0f * 1.25f) << "neither the term of no number nor the huge one sets the scale";

  // File 0 is the run, whose T122 values 1 and 2 give a scale of 2.5. File 5 does not exist and
  // gives no points.
  EXPECT_EQ(reader.SelectedCurves(0, &count, &scale, zz, all, 10), 2);
  EXPECT_FLOAT_EQ(scale, 2.0f * 1.25f);
  EXPECT_EQ(reader.SelectedCurves(5, &count, &scale, zz, all, 10), 0);

  // With no code selected, z is still filled for each record and count is 0.
  reader.ParseSelection("DTM");
  zz[0] = guard;
  a0[0] = guard;
  EXPECT_EQ(reader.SelectedCurves(0, &count, &scale, zz, all, 10), 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(zz[0], 1.0f);
  EXPECT_EQ(a0[0], guard) << "only z values without a selection";
}

}  // namespace
