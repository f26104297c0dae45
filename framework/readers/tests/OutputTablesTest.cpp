// The output tables' rows on small record files written byte by byte, and
// the copy appended to OUTPUT.DAT.
#include "OutputTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CalibrationTable.h"
#include "DisplayFormat.h"
#include "Fixtures.h"
#include "GraphicDataReader.h"
#include "../../../winlib/tests/TestFiles.h"

using fixtures::Bytes;
using fixtures::TempFile;

namespace {

const char* const kUnits = "MM  MR  MM  MR  MM  PC  DEG M   KG  XX  GEV ";

struct Rec {
  int32_t type;
  std::string label;
  std::map<int, float> words;  // word index -> value; word 6 is z
  std::vector<std::string> varied = {};  // type 10: labels from word 10 on
};

// Header at 0-43, unused 44-47, trailer 48-49; record n at 50 + 170 n.
std::string GraphicFile(const std::vector<Rec>& records, const char* units = kUnits) {
  Bytes b(50);
  b.Text(0, units).Text(48, "\r\n");
  for (size_t n = 0; n < records.size(); ++n) {
    const size_t at = 50 + 170 * n;
    b.Resize(at + 170);
    b.Int32(at, records[n].type).Text(at + 4, (records[n].label + "    ").substr(0, 4));
    for (const auto& w : records[n].words) b.Float(at + 4 * static_cast<size_t>(w.first), w.second);
    for (size_t k = 0; k < records[n].varied.size(); ++k)
      b.Text(at + 40 + 4 * k, (records[n].varied[k] + "    ").substr(0, 4));
    b.Text(at + 168, "\r\n");
  }
  return b.str();
}

// A run file and its deck for the life of the object.
class TableRun {
public:
  explicit TableRun(const std::vector<Rec>& records, const char* units = kUnits)
      : data("tables_run.dat", GraphicFile(records, units)), deck("tables_deck.dat", "/*PLOT* Table test run/\r\n 0\r\n"),
        reader(data.path(), "", deck.path()) {}
  std::vector<std::string> Rows(int32_t kind) { return GatherTableRows(reader, kind); }

  TempFile data, deck;
  GraphicDataReader reader;
};

using Rows = std::vector<std::string>;

std::string Lines(const Rows& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(OutputTables, KindsHaveTheirCommandsTitlesAndWidths) {
  struct {
    int32_t kind, command, title, width;
  } cases[] = {{0, 7015, 6061, 420}, {1, 7018, 6062, 600},  {2, 7016, 6063, 590},   {3, 7017, 6064, 210},
               {4, 7019, 6065, 490}, {5, 7020, 6066, 600},  {6, 7023, 6067, 590},   {7, 7035, 6068, 200},
               {8, 7036, 6069, 160}, {9, 7037, 6070, 200},  {10, 7038, 6071, 160},  {11, 27018, 16071, 600}};
  for (const auto& c : cases) {
    const OutputTableInfo* info = FindOutputTable(c.kind);
    ASSERT_NE(info, nullptr) << c.kind;
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->commandId, c.command) << c.kind;
    EXPECT_EQ(info->titleId, c.title) << c.kind;
    EXPECT_EQ(info->width, c.width) << c.kind;
  }
  EXPECT_EQ(FindOutputTable(12), nullptr);
  EXPECT_EQ(FindOutputTable(-1), nullptr);
}

TEST(OutputTables, QuadrupolesWithApertureOfSolenoidsAndElectrostaticQuadrupoles) {
  TableRun run({
      {16, "", {{2, 5.0f}, {3, 30.0f}}},                                  // aperture of solenoids
      {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}, {6, 1.3f}}},
      {3, "D1", {{2, 1.0f}}},
      {19, "S1", {{2, 0.5f}, {3, 2.0f}, {4, 99.0f}}},
      {16, "", {{2, 96.0f}}},                                             // electrostatic quadrupoles on
      {5, "Q2", {{2, 0.4f}, {3, -5.2f}, {4, 25.0f}}},
      {18, "X1", {{2, 0.2f}, {3, 1.5f}, {4, 50.0f}}},
  });
  EXPECT_EQ(Lines(run.Rows(kTableQuads)),
            "*QUAD*     Q1    0.3000 m   4.1000 kG   50.00 mm\n"
            "*SOLO*     S1    0.5000 m   2.0000 kG   30.00 mm\n"
            "*E-QUAD*   Q2    0.4000 m  -5.2000 kV/cm   25.00 mm\n"
            "*E-QUAD*   X1    0.2000 m   1.5000 kV/cm   50.00 mm\n");
  run.reader.Rewind();
  EXPECT_EQ(run.Rows(kTableQuads).size(), 4u) << "a rewound reader gives the table again";
}

TEST(OutputTables, BeamlineRowsSwapThePlanesWhileTheRotationIsAQuarterTurn) {
  auto at = [](float z, float sx, float sy, float r16, float r36) {
    return std::map<int, float>{{6, z}, {13, sx}, {15, sy}, {26, r16}, {32, r36}};
  };
  std::map<int, float> rotate90 = at(1, 2, 3, 0.5f, 0.25f);
  rotate90[2] = 90.4f;  // whole degrees toward zero: 90
  std::map<int, float> rotateBack = at(2, 4, 5, 1, 2);
  rotateBack[2] = 89.6f;  // sum 180: normal again
  TableRun run({
      {3, "D1", at(1, 2, 3, 0.5f, 0.25f)},
      {20, "R1", rotate90},  // swapped from the rotation's own row on
      {3, "D2", at(2, 4, 5, 1, 2)},
      {16, "", {{2, 5.0f}}},  // no row
      {20, "R2", rotateBack},
  });
  EXPECT_EQ(Lines(run.Rows(kTableBeamline)),
            "*DRIFT*    D1     1.000 m  2.000 mm  3.000 mm 0.5000 mm/%   0.2500 mm/% \n"
            "*Z RO*     R1     1.000 m  3.000 mm  2.000 mm -0.2500 mm/%   0.5000 mm/% \n"
            "*DRIFT*    D2     2.000 m  5.000 mm  4.000 mm -2.000 mm/%    1.000 mm/% \n"
            "*Z RO*     R2     2.000 m  4.000 mm  5.000 mm  1.000 mm/%    2.000 mm/% \n");

  // Which sums swap: 90, -90 and -270, not 270 or 180.
  struct {
    float degrees;
    bool swapped;
  } sums[] = {{90, true}, {-90, true}, {-270, true}, {270, false}, {180, false}, {89.9f, false}, {-90.9f, true}};
  for (const auto& c : sums) {
    std::map<int, float> words = at(1, 2, 3, 0.5f, 0.25f);
    words[2] = c.degrees;
    TableRun one({{20, "R", words}, {3, "D", at(1, 2, 3, 0.5f, 0.25f)}});
    Rows rows = one.Rows(kTableBeamline);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].find("  3.000 mm  2.000 mm") != std::string::npos, c.swapped) << c.degrees << ": " << rows[1];
  }
}

TEST(OutputTables, BendTablePoleFacesTakeTheExitCurvatureOnlyRightAfterABend) {
  TableRun run({
      {16, "", {{2, 5.0f}, {3, 20.0f}}},
      {16, "", {{2, 7.0f}, {3, 0.45f}}},
      {16, "", {{2, 12.0f}, {3, 0.1f}}},
      {16, "", {{2, 13.0f}, {3, 0.2f}}},
      {2, "EN", {{2, 11.25f}}},                                     // entrance
      {4, "B1", {{2, 1.6f}, {3, 9.74f}, {4, 0.5f}, {5, 30.0f}}},
      {3, "D", {{2, 1.0f}}},                                        // changes nothing
      {2, "EX", {{2, 11.25f}}},                                     // exit
      {2, "FR", {{2, 1000.0f}}},                                    // a fringe field: no row
      {4, "B2", {{2, 1.6f}, {3, 9.74f}, {4, 0.5f}, {5, 30.0f}}},
      {16, "", {{2, 30.0f}, {3, 1.0f}}},                            // clears the bend
      {2, "E2", {{2, 5.0f}}},                                       // entrance
      {16, "", {{2, 94.0f}}},                                       // prisms on
      {4, "P1", {{2, 0.5f}, {3, 12.5f}, {4, 1.0f}, {5, 45.0f}}},
  });
  const Rows rows = run.Rows(kTableBends);
  ASSERT_EQ(rows.size(), 6u) << Lines(rows);
  EXPECT_EQ(rows[0], "*ROTAT*   EN   11.250 Deg  k1 = 0.4500  k2 = 0.000 1/r = 0.1000");
  EXPECT_EQ(rows[1], "*BEND*    B1    1.600 m 20.00 mm    9.740 kG  n = 0.5000 B.A = 30.00 Deg");
  EXPECT_EQ(rows[2], "*ROTAT*   EX   11.250 Deg  k1 = 0.4500  k2 = 0.000 1/r = 0.2000");
  EXPECT_EQ(rows[4], "*ROTAT*   E2    5.000 Deg  k1 = 0.4500  k2 = 0.000 1/r = 0.1000");
  EXPECT_EQ(rows[5], "*E-PRISM* P1   0.5000 m 20.00 mm  D.A = 45.00 Deg  pq = 1.000  E0 = 12.500 kV/cm");
}

// Beta is shown in the unit of z: a beam of 2 mm and 1 mrad (0.2 cm, 1e-3
// rad, 0.0573 Deg) with r12 0.6 has a beta of 2.5 m in x; 2 mm and 40 mrad
// give 0.05 m in y. A unit given by its factor alone is not converted and
// not called m.
TEST(OutputTables, InitialBeamBetaIsInTheUnitOfZForEveryTransverseUnit) {
  constexpr float kMradInDeg = 0.001f / 0.01745329f;
  const struct {
    const char* units;
    float sigma, sigmaP;  // 2 mm and 1 mrad in the x and x' units
    const char *x, *betaX, *betaY;
  } cases[] = {
      {"CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", 0.2f, 1.0f, " x       0.2000 cm", " betax    2.50000 m",
       " betay    0.05000 m"},
      {"MM  MR  MM  MR  MM  PC  DEG M   KG  XX  GEV ", 2.0f, 1.0f, " x        2.000 mm", " betax    2.50000 m",
       " betay    0.05000 m"},
      {"MM  R   MM  R   MM  PC  DEG M   KG  XX  GEV ", 2.0f, 0.001f, " x        2.000 mm", " betax    2.50000 m",
       " betay    0.05000 m"},
      {"CM  DEG CM  DEG CM  PC  DEG M   KG  XX  GEV ", 0.2f, kMradInDeg, " x       0.2000 cm", " betax    2.50000 m",
       " betay    0.05000 m"},
      {"MM  R   MM  R   MM  PC  DEG MM  KG  XX  GEV ", 2.0f, 0.001f, " x        2.000 mm", " betax 2500.00000 mm",
       " betay   50.00000 mm"},
      {"MM  XX  MM  XX  MM  PC  DEG M   KG  XX  GEV ", 2.0f, 1.0f, " x        2.000 mm", " betax    2.50000 mm/XX",
       " betay    0.05000 mm/XX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    TableRun run({{1, "BM", {{2, 0.59f}, {13, c.sigma}, {14, c.sigmaP}, {15, c.sigma}, {16, 40.0f * c.sigmaP}}},
                  {12, "", {{19, 0.6f}}}},
                 c.units);
    const Rows rows = run.Rows(kTableInitialBeam);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[1], c.x);
    EXPECT_EQ(rows[13], " alphax  -0.75000") << "alpha has no unit";
    EXPECT_EQ(rows[14], c.betaX);
    EXPECT_EQ(rows[16], c.betaY);
    // The z row names the unit of z.
    std::string z = std::string(c.units).substr(28, 4);
    z = z.substr(0, z.find(' '));
    EXPECT_EQ(rows[0], " z        0.000 " + std::string(z == "M" ? "m" : "mm"));
  }
}

TEST(OutputTables, InitialBeamHasSeventeenRowsFromTheRecordsAtZZero) {
  const std::map<int, float> beam = {{2, 0.59f}, {6, 0.0f}, {13, 2.0f}, {14, 1.5f}, {15, 2.0f}, {16, 1.5f}, {18, 0.05f}};
  {
    TableRun run({{1, "BM", beam}, {3, "D1", {{2, 1.0f}, {6, 1.0f}}}});
    EXPECT_EQ(Lines(run.Rows(kTableInitialBeam)),
              " z        0.000 m\n"
              " x        2.000 mm\n x'       1.500 mrad\n r12      0.000\n epsx    3.0000 mmmrad\n"
              " y        2.000 mm\n y'       1.500 mrad\n r34      0.000\n epsy    3.0000 mmmrad\n"
              " R16      0.000 mm/% \n R26      0.000 mrad/% \n p      0.59000 GeV/c\n dp/p   0.05000 % \n"
              " alphax   0.00000\n betax    1.33333 m\n alphay   0.00000\n betay    1.33333 m\n");
    EXPECT_EQ(run.Rows(kTableInitialBeam).size(), 17u) << "after its end the table starts over";
  }
  {
    std::map<int, float> later = beam;
    later[6] = 3.0f;
    later[13] = 9.0f;
    TableRun run({{1, "BM", beam},
             {12, "", {{6, 0.0f}, {19, 0.5f}, {20, -0.6f}}},
             {14, "", {{6, 0.0f}, {26, 1.25f}, {29, 0.4f}}},
             {3, "D1", {{2, 3.0f}, {6, 3.0f}}},
             {1, "BX", later}});  // not at z = 0
    EXPECT_EQ(Lines(run.Rows(kTableInitialBeam)),
              " z        0.000 m\n"
              " x        2.000 mm\n x'       1.500 mrad\n r12     0.5000\n epsx    2.5981 mmmrad\n"
              " y        2.000 mm\n y'       1.500 mrad\n r34    -0.6000\n epsy    2.4000 mmmrad\n"
              " R16      1.250 mm/% \n R26     0.4000 mrad/% \n p      0.59000 GeV/c\n dp/p   0.05000 % \n"
              " alphax  -0.57735\n betax    1.53960 m\n alphay   0.75000\n betay    1.66667 m\n");
  }
  {
    // No ellipse at a full correlation: alpha and beta are invalid; the
    // carry-over reads the same rows.
    TableRun run({{1, "BM", beam}, {12, "", {{6, 0.0f}, {19, 1.0f}, {20, 0.0f}}}});
    std::string row;
    Rows rows;
    while (run.reader.InitialBeamForInput(&row)) rows.push_back(row);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[4], " epsx    0.0000 mmmrad");
    EXPECT_EQ(rows[13], " alphax *********");
    EXPECT_EQ(rows[14], " betax ********** m");
    EXPECT_EQ(rows[15], " alphay   0.00000");
  }
}

TEST(OutputTables, FitConditionsGiveChiSquareVariedLabelsThenConstraintsInFileOrder) {
  const float chi = 1.2345e-4f;
  TableRun run({
      {10, "W1", {{2, 1}, {3, 1}, {4, 2.5f}, {5, 0.05f}, {6, 2.49f}, {7, 5}, {8, chi}, {9, 3}}, {"QT1", "QT2", "QT3"}},
      {3, "D", {{2, 1.0f}}},
      {10, "W2", {{2, 2}, {3, 1}, {4, 0}, {5, 0.001f}, {6, 0.0004f}, {7, 6}, {8, chi}, {9, 3}}, {"QT1", "QT2", "QT3"}},
      {10, "W3", {{2, 4}, {3, 3}, {4, 0}, {5, 0.001f}, {6, -0.0002f}, {7, 7}, {8, chi}, {9, 3}}, {"QT1", "QT2", "QT3"}},
      {10, "W4", {{2, 1}, {3, 1}, {4, 1}, {5, 0.01f}, {6, 1.5f}, {7, 8}, {8, 0.5f}, {9, 1}, {30, 1}}, {"B1"}},
  });
  EXPECT_EQ(Lines(run.Rows(kTableFits)),
            "CHI**2 = 1.23450e-04\n"
            "*VAR* : QT1 , QT2 , QT3 \n"
            "W1       5.000    1    1   2.50000/ 0.05000  (   2.49000 )\n"
            "W2       6.000    2    1   0.00000/ 0.001000  ( 0.0004000 )\n"
            "W3       7.000    4    3   0.00000/ 0.001000  ( -0.0002000 )\n"
            "CHI**2 = 5.00000e-01      *FAILED*\n"
            "*VAR* : B1  \n"
            "W4       8.000    1    1   1.00000/ 0.01000  (   1.50000 )\n");
}

TEST(OutputTables, UpdatesArePassedOverInTheSlitTableAndNamedInTheElementTable) {
  const std::vector<Rec> line = {
      {6, "SL1", {{2, 1}, {3, 8}, {4, 3}, {5, 6}, {6, 4.5f}}},
      {6, "UP", {{2, 0}, {3, 2}, {6, 4.5f}}},  // update of R2
      {6, "SL2", {{2, 5}, {3, 2.5f}, {4, 0}, {6, 5}}},
      {7, "SH", {{2, 0.1f}, {3, 0.2f}, {4, 0.3f}, {5, 0.4f}, {6, 5}}},
      {6, "SL3", {{2, 14}, {3, 1}, {4, -1}, {6, 6}}},  // a code without a coordinate
  };
  TableRun run(line);
  EXPECT_EQ(Lines(run.Rows(kTableShiftsSlits)),
            "*SLIT*     SL1    4.500 m    1      8.000 mm    3      6.000 mm\n"
            "*SLIT*     SL2    5.000 m    5      2.500 mm\n"
            "*AXIS SHI* SH     5.000 m 0.1000 mm 0.2000 mrad 0.3000 mm 0.4000 mrad\n"
            "*SLIT*     SL3    6.000 m   14      1.000 ?\n");
  run.reader.Rewind();
  EXPECT_EQ(Lines(run.Rows(kTableElements)),
            "*SLIT*     SL1      0.0000 m    1      8.000 mm    3      6.000 mm\n"
            "*UPDATE*   UP       R2\n"
            "*SLIT*     SL2      0.0000 m    5      2.500 mm\n"
            "*AXIS SHI* SH  \n"
            "*SLIT*     SL3      0.0000 m   14      1.000 ?\n")
      << "no length-carrying element: no *LENGTH* row";
}

// A hostile file's slit whose code is no number or beyond any code stays a
// slit, its code shown as invalid: it is no update and does not vanish.
TEST(OutputTables, SlitCodesThatAreNoCodesShowAsInvalid) {
  const std::vector<Rec> line = {
      {6, "SN", {{2, NAN}, {3, 8}, {4, 3}, {5, 6}, {6, 4.5f}}},
      {6, "SH", {{2, 3e9f}, {3, 2.5f}, {6, 5}}},
      {6, "SI", {{2, 1}, {3, 1e30f}, {4, -INFINITY}, {5, 2}, {6, 6}}},
      {6, "UP", {{2, 0}, {3, NAN}, {6, 7}}},  // an update of no register
  };
  TableRun run(line);
  EXPECT_EQ(Lines(run.Rows(kTableShiftsSlits)),
            "*SLIT*     SN     4.500 m ****      8.000 ?    3      6.000 mm\n"
            "*SLIT*     SH     5.000 m ****      2.500 ?\n"
            "*SLIT*     SI     6.000 m    1 ********** mm ****      2.000 ?\n");
  run.reader.Rewind();
  EXPECT_EQ(Lines(run.Rows(kTableElements)),
            "*SLIT*     SN       0.0000 m ****      8.000 ?    3      6.000 mm\n"
            "*SLIT*     SH       0.0000 m ****      2.500 ?\n"
            "*SLIT*     SI       0.0000 m    1 ********** mm ****      2.000 ?\n"
            "*UPDATE*   UP       R***\n");
}

// A value that is invalid (a hostile record file's 1e30, -1e30, a value
// that is no number or infinite) shows as stars in its field, the one
// marker of every table, so every row keeps the columns it has with an
// ordinary value there; f and S take the rows shown. Each case puts the
// value into one word of one record.
TEST(OutputTables, InvalidValuesShowAsInvalidAndEveryRowKeepsItsColumns) {
  const std::vector<Rec> line = {
      {1, "BM", {{2, 0.59f}, {6, 0}, {13, 2}, {14, 1}, {15, 3}, {16, 1.5f}, {17, 1}, {18, 0.2f}}},
      {16, "", {{2, 5.0f}, {3, 20.0f}}},
      {16, "", {{2, 7.0f}, {3, 0.45f}}},
      {3, "D1", {{2, 1.5f}, {6, 1.5f}, {13, 2}, {15, 3}, {26, 0.1f}, {32, 0.2f}, {37, 1.5f}, {38, 0.1f}}},
      {4, "B1", {{2, 1.6f}, {3, 9.74f}, {4, 0.5f}, {5, 30.0f}, {6, 3.1f}, {37, 2}, {39, 1}, {40, 15}, {41, 2}}},
      {2, "EX", {{2, 11.25f}, {6, 3.1f}}},
      {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}, {6, 3.4f}}},
      {7, "SH", {{2, 0.1f}, {3, 0.2f}, {4, 0.3f}, {5, 0.4f}, {6, 3.4f}}},
      {6, "SL", {{2, 1}, {3, 2.5f}, {4, 3}, {5, 1.5f}, {6, 3.4f}}},
      {11, "AC", {{2, 2.0f}, {3, 0.1f}, {4, 0.05f}, {6, 5.4f}}},
      {22, "SP", {{2, 0.1f}, {3, 5.0f}, {4, 100.0f}, {5, 2.5f}, {6, 5.4f}}},
      {10, "FX", {{2, 1}, {3, 1}, {4, 2.5f}, {5, 0.1f}, {6, 2.4f}, {7, 5.4f}, {8, 0.5f}, {9, 1}}, {"Q1"}},
      {10, "FY", {{2, 3}, {3, 3}, {4, 1.5f}, {5, 0.1f}, {6, 1.4f}, {7, 5.4f}, {8, 0.5f}, {9, 1}}, {"Q1"}},
  };
  const struct {
    int32_t kind;
    size_t record;
    std::vector<int> words;
  } cases[] = {
      {kTableQuads, 6, {2, 3, 4}},
      {kTableBeamline, 3, {6, 13, 15, 26, 32}},
      {kTableBends, 4, {2, 3, 4, 5}},
      {kTableBends, 1, {3}},  // the remembered aperture
      {kTableBends, 2, {3}},  // k1 of the pole face
      {kTableBends, 5, {2}},
      {kTableInitialBeam, 0, {2, 13, 14, 15, 16, 18}},
      {kTableFits, 12, {2, 3, 4, 5, 6, 7}},
      {kTableShiftsSlits, 7, {2, 3, 4, 5, 6}},
      {kTableShiftsSlits, 8, {3, 5, 6}},
      {kTableElements, 0, {2}},
      {kTableElements, 3, {2}},
      {kTableElements, 4, {2, 3, 4, 5}},
      {kTableElements, 6, {2, 3, 4}},
      {kTableElements, 9, {2, 3, 4}},
      {kTableElements, 10, {2, 3, 4, 5}},
      {kTableElements, 8, {3, 5}},
      {kTableFloor, 3, {6, 37, 38, 39}},
      {kTableFloor, 4, {41}},
  };
  TableRun plain(line);
  for (const auto& c : cases) {
    plain.reader.Rewind();
    const Rows shown = plain.Rows(c.kind);
    ASSERT_FALSE(shown.empty()) << "kind " << c.kind;
    for (int word : c.words) {
      for (float huge : {1e30f, -1e30f, INFINITY, -INFINITY, NAN}) {
        // A line of negative length has no closing length row at all.
        if (huge < 0 && c.kind == kTableElements && word == 2 && c.record != 0) continue;
        std::vector<Rec> hostile = line;
        hostile[c.record].words[word] = huge;
        TableRun run(hostile);
        const Rows rows = run.Rows(c.kind);
        const std::string what = "kind " + std::to_string(c.kind) + ", record " + std::to_string(c.record) +
                                 ", word " + std::to_string(word) + " = " + std::to_string(huge);
        for (const std::string& r : rows) {
          EXPECT_EQ(r.find("nan"), std::string::npos) << what << ": " << r;
          EXPECT_EQ(r.find("inf"), std::string::npos) << what << ": " << r;
        }
        EXPECT_EQ(rows.size(), shown.size()) << what;
        if (rows.size() != shown.size()) continue;
        bool starred = false;
        for (size_t i = 0; i < rows.size(); ++i) {
          // The marker keeps its field's width; an ordinary figure that
          // fills a field glued to the text before it has one blank more.
          EXPECT_LE(shown[i].size() - rows[i].size() + 1, 2u) << what << ": " << rows[i] << "\n" << shown[i];
          EXPECT_EQ(rows[i].find("00000000000"), std::string::npos) << what << ": " << rows[i];
          starred = starred || rows[i].find("****") != std::string::npos;
        }
        EXPECT_TRUE(starred) << what << ": shown as invalid\n" << Lines(rows);
        // The copy for OUTPUT.DAT holds the rows shown.
        const std::vector<std::string> copy = OutputFileLines("title", "table", rows);
        EXPECT_EQ(Rows(copy.begin() + 4, copy.end()), rows) << what;
      }
    }
  }
}

// What no beam can be is invalid too: a negative beam size (and the
// emittance, alpha and beta made of it), a correlation beyond 1; and a
// chi-square no fit reaches. The same marker as for a value that is no
// number; the carry-over takes no invalid row for a value.
TEST(OutputTables, ImpossibleBeamFiguresShowAsInvalid) {
  const std::map<int, float> beam = {{2, 0.59f}, {6, 0.0f}, {13, 2.0f}, {14, 1.5f}, {15, 2.0f}, {16, 1.5f}, {18, 0.05f}};
  const struct {
    int word;
    float value;
    std::vector<int> invalidRows;  // of the 17 initial-beam rows
  } cases[] = {
      {13, -2.0f, {1, 4, 13, 14}},  // sigma x: x, epsx, alphax, betax
      {14, -1.5f, {2, 4, 13, 14}},
      {15, -2.0f, {5, 8, 15, 16}},
      {16, -0.5f, {6, 8, 15, 16}},
      {18, -0.05f, {12}},           // dp/p
      {13, NAN, {1, 4, 13, 14}},
      {16, INFINITY, {6, 8, 15, 16}},
      {13, 0.0f, {14}},             // no size: beta of no ellipse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("word " + std::to_string(c.word) + " = " + std::to_string(c.value));
    std::map<int, float> words = beam;
    words[c.word] = c.value;
    TableRun run({{1, "BM", words}, {3, "D1", {{2, 1.0f}, {6, 1.0f}, {13, c.value}, {15, 2.0f}}}});
    const Rows rows = run.Rows(kTableInitialBeam);
    ASSERT_EQ(rows.size(), 17u);
    for (int i = 0; i < 17; ++i) {
      const bool invalid = std::find(c.invalidRows.begin(), c.invalidRows.end(), i) != c.invalidRows.end();
      EXPECT_EQ(rows[static_cast<size_t>(i)].find("****") != std::string::npos, invalid) << rows[static_cast<size_t>(i)];
    }
  }
  // The lead's case: sigma x of -2 mm.
  std::map<int, float> words = beam;
  words[13] = -2.0f;
  TableRun run({{1, "BM", words}, {3, "D1", {{2, 1.0f}, {6, 1.0f}, {13, -2.0f}, {15, 2.0f}}}});
  Rows rows = run.Rows(kTableInitialBeam);
  EXPECT_EQ(rows[1], " x   ********** mm");
  EXPECT_EQ(rows[4], " epsx ********* mmmrad");
  EXPECT_EQ(rows[14], " betax ********** m");
  run.reader.Rewind();
  rows = run.Rows(kTableBeamline);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], "*DRIFT*    D1     1.000 m ****** mm  2.000 mm   0.00 mm/%     0.00 mm/% ");

  // A correlation beyond 1 describes no beam.
  TableRun correlated({{1, "BM", beam}, {12, "", {{6, 0.0f}, {19, 1.5f}, {20, -0.5f}}}});
  rows = correlated.Rows(kTableInitialBeam);
  EXPECT_EQ(rows[3], " r12 **********");
  EXPECT_EQ(rows[4], " epsx ********* mmmrad");
  EXPECT_EQ(rows[14], " betax ********** m");
  EXPECT_EQ(rows[7], " r34    -0.5000");

  // A chi-square of 1e30 (or none) in the fit table.
  for (float chi : {1e30f, NAN, -INFINITY}) {
    TableRun fit({{10, "W1", {{2, 1}, {3, 1}, {4, 2.5f}, {5, 0.05f}, {6, 2.49f}, {7, 5}, {8, chi}, {9, 1}}, {"Q1"}}});
    rows = fit.Rows(kTableFits);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "CHI**2 = **********") << chi;
  }
}

TEST(OutputTables, ElementTableRowsAndTheClosingLength) {
  TableRun run({
      {1, "BM", {{2, 0.59f}}},
      {16, "", {{2, 5.0f}, {3, 20.0f}}},
      {16, "", {{2, 7.0f}, {3, 0.45f}}},
      {16, "", {{2, 12.0f}, {3, 0.1f}}},
      {16, "", {{2, 13.0f}, {3, 0.2f}}},
      {3, "D1", {{2, 1.5f}}},
      {2, "EN", {{2, 11.25f}}},  // after a drift: entrance
      {4, "B1", {{2, 1.6f}, {3, 9.74f}, {4, 0.5f}, {5, 30.0f}}},
      {2, "EX", {{2, 11.25f}}},  // right after the bend: exit
      {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}}},
      {19, "S1", {{2, 0.5f}, {3, 2.0f}}},
      {6, "UP", {{2, 0}, {3, 2}}},
      {12, "", {{19, 0.1f}}},  // no row
      {30, "SC", {}},          // no row
      {20, "ZR", {{2, 90.0f}}},
      {7, "SH", {}},
      {23, "RF", {}},
      {22, "SP", {{2, 0.1f}, {3, 5.0f}, {4, 100.0f}, {5, 2.5f}}},
      {11, "AC", {{2, 2.0f}, {3, 0.1f}, {4, 0.05f}}},
      {2, "FR", {{2, 1000.0f}, {3, 0.3f}, {4, 0.4f}, {5, 0.5f}}},
      {16, "", {{2, 96.0f}}},
      {5, "EQ", {{2, 0.2f}, {3, 10.0f}, {4, 30.0f}}},
      {16, "", {{2, 94.0f}}},
      {4, "EP", {{2, 0.5f}, {3, 12.5f}, {4, 1.0f}, {5, 45.0f}}},
      {2, "PX", {{2, 3.0f}}},  // right after an electrostatic prism: exit
      {-3, "OFF", {{2, 7.0f}}},  // switched off: no row, no length
  });
  EXPECT_EQ(Lines(run.Rows(kTableElements)),
            "*BEAM*     BM       0.5900 GeV\n"
            "*DRIFT*    D1       1.5000 m\n"
            "*ROTAT*    EN      11.2500 Deg   0.45000   0.00000   0.10000\n"
            "*BEND*     B1       1.6000 m    20.00 mm   9.74000 kG 0.5000 30.00 Deg\n"
            "*ROTAT*    EX      11.2500 Deg   0.45000   0.00000   0.20000\n"
            "*QUAD*     Q1       0.3000 m    50.00 mm   4.10000 kG\n"
            "*SOLO*     S1       0.5000 m    20.00 mm   2.00000 kG\n"
            "*UPDATE*   UP       R2\n"
            "*Z RO*     ZR      90.0000 Deg\n"
            "*AXIS SHI* SH  \n"
            "*RF CAV*   RF  \n"
            "*SP CH*    SP       0.1000 m    5.0000 A    100.00 MHz     2.500\n"
            "*ACC*      AC       2.0000 m  0.05000 GeV   0.10000 GeV\n"
            "*FRINGE*   FR       0.0000 Deg   0.30000   0.40000   0.50000\n"
            "*E-QUAD*   EQ       0.2000 m    30.00 mm  10.00000 kV/cm\n"
            "*E-PRISM*  EP       0.5000 m    20.00 mm    45.000 Deg  1.000  E0 = 12.500 kV/cm\n"
            "*ROTAT*    PX       3.0000 Deg   0.45000   0.00000   0.20000\n"
            "*LENGTH*            6.6000 m\n");
  std::string row;
  EXPECT_EQ(run.reader.ElementRow(&row), 0) << "the length row comes once";

  // A bend, then an unnamed record: the pole face takes the entrance value.
  TableRun other({{16, "", {{2, 12.0f}, {3, 0.1f}}},
             {16, "", {{2, 13.0f}, {3, 0.2f}}},
             {4, "B1", {{2, 1.0f}}},
             {12, "", {}},
             {2, "EX", {{2, 5.0f}}}});
  const Rows rows = other.Rows(kTableElements);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[1].find("0.10000"), std::string::npos) << rows[1];

  // An update between a bend and its pole face keeps the bend in memory:
  // the face is the bend's exit face.
  TableRun update({{16, "", {{2, 12.0f}, {3, 0.1f}}},
                   {16, "", {{2, 13.0f}, {3, 0.2f}}},
                   {4, "B1", {{2, 1.0f}}},
                   {6, "UP", {{2, 0}, {3, 1}}},
                   {2, "EX", {{2, 5.0f}}}});
  const Rows faces = update.Rows(kTableElements);
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[1], "*UPDATE*   UP       R1");
  EXPECT_EQ(faces[2], "*ROTAT*    EX       5.0000 Deg   0.00000   0.00000   0.20000");
}

// The beamline table names what the electrostatic switches make of a
// quadrupole and a bend, and only while they are on.
TEST(OutputTables, BeamlineRowsNameElectrostaticElementsWhileTheirSwitchIsOn) {
  TableRun run({
      {5, "Q1", {{6, 1}}},
      {4, "B1", {{6, 2}}},
      {16, "", {{2, 96.0f}}},
      {5, "Q2", {{6, 3}}},
      {4, "B2", {{6, 4}}},
      {16, "", {{2, 94.0f}}},
      {5, "Q3", {{6, 5}}},
      {4, "B3", {{6, 6}}},
      {16, "", {{2, 95.0f}}},
      {5, "Q4", {{6, 7}}},
      {4, "B4", {{6, 8}}},
      {16, "", {{2, 93.0f}}},
      {4, "B5", {{6, 9}}},
      {2, "FR", {{2, 1000.0f}, {6, 9}}},
  });
  Rows names;
  for (const std::string& row : run.Rows(kTableBeamline)) names.push_back(row.substr(0, 15));
  EXPECT_EQ(names, (Rows{"*QUAD*     Q1  ", "*BEND*     B1  ", "*E-QUAD*   Q2  ", "*BEND*     B2  ", "*E-QUAD*   Q3  ",
                         "*E-PRISM*  B3  ", "*QUAD*     Q4  ", "*E-PRISM*  B4  ", "*BEND*     B5  ",
                         "*FRINGE*   FR  "}));
}

TEST(OutputTables, FloorTableStartsWithItsHeaderAndEndsAtTheLayoutEnd) {
  TableRun run({
      {3, "D1", {{2, 1}, {6, 1}, {37, 0.5f}, {39, 1}}},
      {16, "", {{2, 5}, {3, 20}}},  // no row
      {4, "B1", {{2, 1.6f}, {6, 2.6f}, {37, 1.1f}, {38, -0.2f}, {39, 2.4f}, {40, 15}}},
      {3, "D2", {{2, 1}, {6, 3.6f}, {40, 7777}}},  // after the layout
      {3, "D3", {{2, 1}, {6, 4.6f}}},
  });
  const Rows rows = run.Rows(kTableFloor);
  EXPECT_EQ(Lines(rows),
            "                     l         x         y         z          theta       phi\n"
            "*DRIFT*    D1      1.000 m   0.5000     0.000     1.000 m     0.000     0.000 Deg\n"
            "*BEND*     B1      2.600 m    1.100   -0.2000     2.400 m    15.000     0.000 Deg\n");
  EXPECT_EQ(rows[1].size(), 81u) << "rows are longer than 80 characters";
  std::string row;
  EXPECT_EQ(run.reader.FloorRow(&row), 0) << "the table stays ended";

  // Without a named record the header still stands.
  TableRun empty({{16, "", {{2, 5}}}});
  EXPECT_EQ(empty.Rows(kTableFloor).size(), 1u);
}

// ---- magnet settings --------------------------------------------------------------

std::vector<int32_t> gMessages;
void Collect(int32_t id) { gMessages.push_back(id); }

class CalibratedTables : public ::testing::Test {
protected:
  void SetUp() override {
    gMessages.clear();
    old = GraphicDataReader::SetMessageSink(Collect);
  }
  void TearDown() override { GraphicDataReader::SetMessageSink(old); }
  GraphicDataReader::MessageSink old = nullptr;
};

TEST_F(CalibratedTables, RowsByLabelOrBySizeAndNotAvailableWithoutARecord) {
  TempFile quads("QUADS.CAL",
                 " QD01  Q1     300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n"
                 " QGEN  %%%%   500   300    0.0    8.0   -0.2   -0.1  150.0  200.0 2000.0\r\n");
  TableRun run({
      {16, "", {{2, 5.0f}, {3, 30.0f}}},
      {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}}},    // its own record
      {19, "S1", {{2, 0.5f}, {3, 2.0f}, {4, 99.0f}}},   // generic: length 0.5, aperture of type 16
      {18, "X9", {{2, 0.2f}, {3, 1.0f}, {4, 50.0f}}},   // no record
      {4, "B1", {{2, 1.6f}, {3, 9.74f}}},               // not in this table
  });
  CalibrationTable table("QUADS.CAL");
  ASSERT_EQ(table.RecordCount(), 2);
  int32_t dac1 = 0, dac2 = 0;
  float amps1 = 0, amps2 = 0;
  ASSERT_TRUE(table.FieldToDac(4.1f, 0, &dac1, &amps1));
  ASSERT_TRUE(table.FieldToDac(2.0f, 1, &dac2, &amps2));
  char text[64];
  auto dacRow = [&](const char* label, int32_t dac) {
    std::snprintf(text, sizeof text, "%s %7ld", label, static_cast<long>(dac));
    return std::string(text);
  };
  auto ampRow = [&](const char* label, float amps) {
    return FormatDisplay("%s %7.1f A", label, static_cast<double>(amps));
  };
  EXPECT_EQ(run.Rows(kTableQuadDacs), (Rows{dacRow("Q1  ", dac1), dacRow("S1  ", dac2), "X9   not available"}));
  run.reader.Rewind();
  EXPECT_EQ(run.Rows(kTableQuadAmps), (Rows{ampRow("Q1  ", amps1), ampRow("S1  ", amps2), "X9   not available"}));
  EXPECT_TRUE(gMessages.empty());
  EXPECT_NE(dac1, dac2);

  // A second pass loads the table again and gives the same rows.
  run.reader.Rewind();
  EXPECT_EQ(run.Rows(kTableQuadDacs).size(), 3u);
}

// A field that no setting within its record's range gives (no number, past
// the curve's top, past full scale) shows the invalid marker, which S never
// sends (it sends only rows that end in a setting); a setting at full scale
// is still one.
TEST_F(CalibratedTables, FieldsBeyondTheRecordGiveNoSetting) {
  TempFile quads("QUADS.CAL", " QD01  Q1     300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n");
  TempFile bends("BENDS.CAL", " BM01  B1    1600   250    0.0   12.0   -0.4   -0.2  400.0  500.0 4000.0\r\n");
  const struct {
    int32_t type;
    const char* label;
    float field;
    const char* dacRow;
    const char* ampRow;
  } cases[] = {
      {5, "Q1", NAN, "Q1   *******", "Q1   ******* A"},
      {5, "Q1", INFINITY, "Q1   *******", "Q1   ******* A"},
      {5, "Q1", 1e30f, "Q1   *******", "Q1   ******* A"},
      {5, "Q1", -1e30f, "Q1   *******", "Q1   ******* A"},
      {5, "Q1", 8.6f, "Q1   *******", "Q1   ******* A"},
      {5, "Q1", -8.5f, "Q1     -2000", "Q1    -200.0 A"},
      {4, "B1", 12.0f, "B1   *******", "B1   ******* A"},   // the curve tops near 11.63 kG
      {4, "B1", -12.0f, "B1   *******", "B1   ******* A"},
      {4, "B1", 11.5f, "B1   *******", "B1   ******* A"},   // on the curve, past full scale
      {4, "B1", 11.4f, "B1      4000", "B1     500.0 A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label << " at " << c.field);
    const bool bend = c.type == 4;
    std::vector<Rec> records;
    if (bend) records.push_back({16, "", {{2, 5.0f}, {3, 25.0f}}});
    records.push_back({c.type, c.label, {{2, bend ? 1.6f : 0.3f}, {3, c.field}, {4, 50.0f}}});
    TableRun run(records);
    EXPECT_EQ(run.Rows(bend ? kTableBendDacs : kTableQuadDacs), Rows{c.dacRow});
    run.reader.Rewind();
    EXPECT_EQ(run.Rows(bend ? kTableBendAmps : kTableQuadAmps), Rows{c.ampRow});
  }
  EXPECT_TRUE(gMessages.empty());
}

// A bend matches a generic BENDS.CAL record by its length and the gap of
// the type-16 record with code 5 before it (bends have no aperture of
// their own); the DAC and current tables agree on the record.
TEST_F(CalibratedTables, BendsMatchAGenericRecordByLengthAndTheApertureOfCode5) {
  TempFile bends("BENDS.CAL",
                 " BGEN  %%%%  1600   300    0.0   10.0    0.0    0.0  150.0  200.0 2000.0\r\n"
                 " BG2   %%%%  1600   200    0.0   20.0    0.0    0.0  150.0  200.0 2000.0\r\n");
  TableRun run({
      {4, "B1", {{2, 1.6f}, {3, 9.74f}}},  // the aperture of 10 before any type-16 record: no record
      {16, "", {{2, 5.0f}, {3, 30.0f}}},
      {4, "B2", {{2, 1.6f}, {3, 9.74f}}},  // 1600 and 300: the first record
      {16, "", {{2, 5.0f}, {3, 20.0f}}},
      {4, "B3", {{2, 1.6f}, {3, 9.74f}}},  // 1600 and 200: the second
      {4, "B4", {{2, 1.5f}, {3, 9.74f}}},  // another length: none
  });
  CalibrationTable table("BENDS.CAL");
  ASSERT_EQ(table.RecordCount(), 2);
  int32_t dac[2] = {};
  float amps[2] = {};
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(table.FieldToDac(9.74f, i, &dac[i], &amps[i]));
  ASSERT_NE(dac[0], dac[1]);
  char text[2][64];
  std::snprintf(text[0], sizeof text[0], "B2   %7ld", static_cast<long>(dac[0]));
  std::snprintf(text[1], sizeof text[1], "B3   %7ld", static_cast<long>(dac[1]));
  EXPECT_EQ(run.Rows(kTableBendDacs), (Rows{"B1   not available", text[0], text[1], "B4   not available"}));
  run.reader.Rewind();
  EXPECT_EQ(run.Rows(kTableBendAmps),
            (Rows{"B1   not available", FormatDisplay("B2   %7.1f A", static_cast<double>(amps[0])),
                  FormatDisplay("B3   %7.1f A", static_cast<double>(amps[1])), "B4   not available"}));
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(CalibratedTables, MissingCalibrationFileIsReportedAndGivesNoRow) {
  TempFile bends("BENDS.CAL");  // removed
  TempFile empty("QUADS.CAL", "");
  TableRun run({{4, "B1", {{2, 1.6f}, {3, 9.74f}}}, {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 50.0f}}}});
  EXPECT_TRUE(run.Rows(kTableBendDacs).empty());
  EXPECT_TRUE(run.Rows(kTableQuadAmps).empty());
  EXPECT_EQ(gMessages, (std::vector<int32_t>{6005, 6004}));
}

std::vector<std::string> gReports;
int32_t Capture(const std::string& text, const std::string&) {
  gReports.push_back(text);
  return 1;
}

TEST(OutputTables, KindWithoutATableIsReportedAndGivesNoRow) {
  gReports.clear();
  ErrorSink old = SetErrorSink(Capture);
  TableRun run({{3, "D1", {{2, 1.0f}}}});
  EXPECT_TRUE(run.Rows(kTableNotImplemented).empty());
  SetErrorSink(old);
  EXPECT_EQ(gReports, (std::vector<std::string>{"Not yet implemented!"}));
}

TEST(OutputTables, CopyForOutputFileHoldsTitlesAndEveryRow) {
  TableRun run({{3, "D1", {{2, 1}, {6, 1}}}, {3, "D2", {{2, 1}, {6, 2}}}});
  const Rows lines = OutputFileLines(run.reader.GetTitle(), "Floor Coordinate Layout Output",
                                     GatherTableRows(run.reader, kTableFloor));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], run.reader.GetTitle());
  EXPECT_EQ(lines[2], "Floor Coordinate Layout Output");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4].substr(0, 22), "                     l") << "the header is copied too";
  EXPECT_EQ(lines[6].substr(0, 15), "*DRIFT*    D2  ");

  TempFile out("tables_output.dat");
  ASSERT_TRUE(AppendLinesToFile(out.path(), {"a", "", "b"}));
  ASSERT_TRUE(AppendLinesToFile(out.path(), {"c"}));
  std::FILE* f = std::fopen(out.path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[64] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "a\r\n\r\nb\r\nc\r\n");
  EXPECT_FALSE(AppendLinesToFile("no_such_folder/OUTPUT.DAT", {"x"}));
}

// A file that takes no bytes (a full disk, here the full device): under
// Wine the close alone does not tell, so the copy must not be claimed.
TEST(OutputTables, CopyThatTheDiskCannotTakeIsReported) {
  const std::string full = testfiles::kFullDevice;
  std::string error;
  EXPECT_FALSE(AppendLinesToFile(full, {"a", "b"}, &error));
  EXPECT_EQ(error, "cannot write " + full + ": the disk is full");
}

}  // namespace
