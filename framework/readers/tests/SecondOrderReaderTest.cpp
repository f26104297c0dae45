#include "SecondOrderReader.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::Bytes;
using fixtures::TempFile;

namespace {

const char* const kUnits = "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ";

struct Rec {
  int32_t type;
  float z;
  std::string label;
  float rotation;
  std::map<std::pair<int, int>, float> terms;  // (row 1-5, column 0-20) -> value
};

// Header 0-43, trailer 44-45; record n at 46 + 438 n: type, z, label,
// rotation, then row i at 16 + 84 (i - 1).
std::string SecondOrderFile(const std::string& units, const std::vector<Rec>& records) {
  Bytes b(46);
  b.Text(0, units).Text(44, "\r\n");
  for (size_t n = 0; n < records.size(); ++n) {
    const Rec& r = records[n];
    size_t at = 46 + 438 * n;
    b.Resize(at + 438);
    b.Int32(at, r.type).Float(at + 4, r.z).Text(at + 8, (r.label + "    ").substr(0, 4)).Float(at + 12, r.rotation);
    for (const auto& t : r.terms)
      b.Float(at + 16 + 84 * static_cast<size_t>(t.first.first - 1) + 4 * static_cast<size_t>(t.first.second), t.second);
    b.Text(at + 436, "\r\n");
  }
  return b.str();
}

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
  EXPECT_EQ(reader.Previous(), nullptr) << "nothing before the first record";
  ASSERT_NE(reader.Next(), nullptr);
  const char* s = reader.Previous();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "*DRIFT*      1.000 m   D1  ");

  reader.Rewind();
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
  EXPECT_EQ(std::remove(file.path().c_str()), 0) << "FOR000.DAT is held open";
  EXPECT_EQ(std::remove(kept.path().c_str()), 0) << "the kept run is held open";
  ASSERT_TRUE(fixtures::WriteFile(file.path(), SecondOrderFile(kUnits, {{3, 9.0f, "NEW", 0, {}}})));
  const char* second = reader.Next();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(std::string(second).find("Q1"), std::string::npos) << second;
  reader.ParseSelection("DTM 111");
  int count = 0;
  float scale = 0.0f, z[2] = {}, v[4][2] = {};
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
  EXPECT_EQ(t->values, "**********1500000000.0000") << "invalid in its column; a real value is never cut";
}

TEST(SecondOrderReader, ParseSelection) {
  TempFile file("sor_sel.dat", SecondOrderFile(kUnits, {}));
  SecondOrderReader reader(file.path(), "", file.path());
  struct Case {
    const char* text;
    int count;
    std::vector<std::string> texts;
    std::vector<int> columns;  // -1: the code addresses no term
    std::vector<int> rows;
  } cases[] = {
      {"DTM 122 516", 2, {"T122", "T516", "T111", "T111"}, {2, 15}, {1, 5}},
      {"DTM 121", 1, {"T121", "T111", "T111", "T111"}, {1}, {1}},    // j > k: the formula's column
      {"DTM 131", 1, {"T131", "T111", "T111", "T111"}, {2}, {1}},
      {"X 111 212 313 466 555", 4, {"T111", "T212", "T313", "T466"}, {0, 1, 3, 20}, {1, 2, 3, 4}},
      {"DTM 622 100 170 -122", 4, {"T622", "T100", "T170", "T-122"}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
      {"DTM 567 107", 2, {"T567", "T107", "T111", "T111"}, {-1, -1}, {0, 0}},
      {"DTM", 0, {"T111", "T111", "T111", "T111"}, {}, {}},
      {"", 0, {"T111", "T111", "T111", "T111"}, {}, {}},
      {"DTM abc 122", 0, {"Tabc", "T122", "T111", "T111"}, {}, {}},
      {"DTM 123456789012", 0, {"T12345678", "T111", "T111", "T111"}, {}, {}},
      {"DTM 122 abc 516", 1, {"T122", "Tabc", "T516", "T111"}, {2}, {1}},
      // The T form the plot shows, typed or as a DTM.DAT line of codes only.
      {"DTM T226", 1, {"T226", "T111", "T111", "T111"}, {16}, {2}},
      {"T226", 1, {"T226", "T111", "T111", "T111"}, {16}, {2}},
      {"T111 T122 t516", 3, {"T111", "T122", "T516", "T111"}, {0, 2, 15}, {1, 1, 5}},
      {"DTM T111 122 T999", 3, {"T111", "T122", "T999", "T111"}, {0, 2, -1}, {1, 1, 0}},
      {"111 122", 1, {"T122", "T111", "T111", "T111"}, {2}, {1}},  // a plain first word is the leading word
      {"DTM T TT12", 0, {"TT", "TTT12", "T111", "T111"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    reader.ParseSelection(c.text);
    EXPECT_EQ(reader.GetSelectionCount(), c.count);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(std::string(reader.GetSelectionText(s)), c.texts[s]) << s;
    for (size_t s = 0; s < c.columns.size(); ++s) {
      EXPECT_EQ(reader.GetSelectionColumn(static_cast<int>(s)), c.columns[s]) << s;
      EXPECT_EQ(reader.GetSelectionRow(static_cast<int>(s)), c.rows[s]) << s;
      EXPECT_EQ(reader.IsSelectionValid(static_cast<int>(s)), c.columns[s] >= 0) << s;
    }
    bool valid = false;
    for (int column : c.columns) valid = valid || column >= 0;
    EXPECT_EQ(reader.HasValidSelection(), valid);
  }
  EXPECT_EQ(reader.GetSelectionText(4), nullptr);
  EXPECT_EQ(reader.GetSelectionText(-1), nullptr);
}

TEST(SecondOrderReader, SelectedCurvesStayWithinTheCapacity) {
  std::vector<Rec> run = {{3, 1, "D1", 0, {{{1, 2}, 1.0f}}}, {3, 2, "D2", 0, {{{1, 2}, 2.0f}}}};
  std::vector<Rec> kept;
  for (int i = 0; i < 7; ++i) {
    Rec r{i == 3 ? 20 : 5, static_cast<float>(i), "K", i == 5 ? 90.0f : 0.0f, {}};
    r.terms[{1, 2}] = static_cast<float>(i + 1);
    r.terms[{3, 2}] = 10.0f * static_cast<float>(i + 1);
    r.terms[{5, 15}] = i == 6 ? NAN : -0.5f;
    kept.push_back(r);
  }
  TempFile runFile("sor_FOR000.DAT", SecondOrderFile(kUnits, run));
  TempFile keep0("sor_KEEP0.DAT", SecondOrderFile(kUnits, kept));
  SecondOrderReader reader(runFile.path(), "sor_KEEP0.DAT", runFile.path());
  ASSERT_EQ(reader.GetFileCount(), 2);
  reader.ParseSelection("DTM 122 516 622");

  // Arrays sized for the run's own file, with a guard after them.
  const float guard = 12345.0f;
  float z[3], v0[3], v1[3], v2[3], v3[3];
  for (float* a : {z, v0, v1, v2, v3}) a[2] = guard;
  float* const values[4] = {v0, v1, v2, v3};
  int count = 0;
  float scale = 0;
  EXPECT_EQ(reader.SelectedCurves(1, &count, &scale, z, values, 2), 2);
  for (float* a : {z, v0, v1, v2, v3}) EXPECT_EQ(a[2], guard);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(v0[1], 2.0f);
  EXPECT_EQ(v2[0], 0.0f) << "an invalid code gives zeros";

  float zz[10], a0[10], a1[10], a2[10];
  float* const all[4] = {a0, a1, a2, nullptr};
  EXPECT_EQ(reader.SelectedCurves(1, &count, &scale, zz, all, 10), 6) << "the rotation record gives no point";
  const float expectZ[] = {0, 1, 2, 4, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(zz[i], expectZ[i]) << i;
  EXPECT_EQ(a0[4], -60.0f) << "at 90 degrees x takes y's term with its sign changed";
  EXPECT_EQ(a1[5], 0.0f) << "a value that is no number is stored as 0";
  EXPECT_EQ(a1[0], -0.5f);
  EXPECT_FLOAT_EQ(scale, 60.0f * 1.25f);

  EXPECT_EQ(reader.SelectedCurves(0, &count, &scale, zz, all, 10), 2);
  EXPECT_FLOAT_EQ(scale, 2.0f * 1.25f);
  EXPECT_EQ(reader.SelectedCurves(5, &count, &scale, zz, all, 10), 0);

  reader.ParseSelection("DTM");
  zz[0] = guard;
  a0[0] = guard;
  EXPECT_EQ(reader.SelectedCurves(0, &count, &scale, zz, all, 10), 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(zz[0], 1.0f);
  EXPECT_EQ(a0[0], guard) << "only z values without a selection";
}

}  // namespace
