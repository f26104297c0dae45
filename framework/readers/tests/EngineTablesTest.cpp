// The output tables of the engine stand-in's graphic run of the sample beam
// line (engine_graphic/, with the sample calibration files beside it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FieldScanner.h"
#include "GraphicDataReader.h"
#include "OutputTables.h"
#include "StringTable.h"

#ifdef _WIN32
#include <direct.h>
// On Windows the POSIX call name maps to _chdir, so the fixture reads the same on both systems.
#define chdir _chdir
#else
#include <unistd.h>
#endif

namespace {

using Rows = std::vector<std::string>;

// The DAC tables read the calibration files from the current directory.
class EngineTables : public ::testing::Test {
protected:
  // The directory changes once for the whole suite, before any reader is built. This lets the bare
  // file names below and the DAC calibration files resolve inside engine_graphic.
  static void SetUpTestSuite() { ASSERT_EQ(chdir("engine_graphic"), 0); }
  // Returning to the parent keeps the "engine_graphic/..." paths used by the other suites valid.
  static void TearDownTestSuite() { ASSERT_EQ(chdir(".."), 0); }
  // No save file is given. Only the record file and the deck are read.
  EngineTables() : reader("FOR002.DAT", "", "FOR001.DAT") {}
  Rows Table(int32_t kind) {
    // One reader serves several Table calls and Next loops within a test, so each table starts
    // from the first record.
    reader.Rewind();
    Rows rows = GatherTableRows(reader, kind);
    // Setting the variable prints each gathered table for inspection. The assertions are not
    // affected.
    if (std::getenv("KV_SHOW_TABLES")) {
      std::printf("---- table %d\n", kind);
      for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    }
    return rows;
  }
  GraphicDataReader reader;
};

std::vector<std::string> Words(const std::string& row) { return SplitWords(row); }

TEST_F(EngineTables, QuadrupoleRowsReadBackAsTheCarryOverReadsThem) {
  const Rows rows = Table(kTableQuads);
  ASSERT_EQ(rows.size(), 4u);
  const char* labels[] = {"QT1", "QT2", "QT3", "SX1"};
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<ScannedField> fields;
    // The quadrupole format yields eight fields per row. Field 1 is the label, field 5 the field
    // unit, and field 6 must read 50.
    ASSERT_EQ(ScanFields(rows[i], ResText(6085), &fields), 8) << rows[i];
    EXPECT_EQ(fields[1].text, labels[i]);
    EXPECT_EQ(fields[5].text, "kG");
    EXPECT_EQ(fields[6].value, 50.0);
  }
  EXPECT_EQ(rows[3].substr(0, 10), "*SEXT*    ");
  // This is the fitted QT1 field, which no deck value gives directly.
  EXPECT_NE(rows[0].find("   8.7524 kG"), std::string::npos) << "the fitted field: " << rows[0];
}

TEST_F(EngineTables, BeamlineHasARowPerNamedElement) {
  const Rows rows = Table(kTableBeamline);
  reader.Rewind();
  size_t named = 0;
  while (reader.Next()) ++named;
  EXPECT_EQ(rows.size(), named);
  EXPECT_EQ(rows.front().substr(0, 15), "*BEAM*     BM  ");
  EXPECT_NE(rows.front().find("  2.000 mm  2.000 mm"), std::string::npos) << rows.front();
}

TEST_F(EngineTables, BendTableHasThePoleFacesAroundTheBend) {
  const Rows rows = Table(kTableBends);
  ASSERT_EQ(rows.size(), 3u);
  // The bend table lists the entrance face, the bend and the exit face, in that order.
  EXPECT_EQ(Words(rows[0])[1], "EN");
  EXPECT_EQ(Words(rows[1])[1], "B1");
  EXPECT_EQ(Words(rows[2])[1], "EX");
  EXPECT_NE(rows[0].find("k1 = 0.450"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find(" 25.00 mm"), std::string::npos) << "the gap of 16. 5.: " << rows[1];
}

TEST_F(EngineTables, InitialBeamIsTheDecksBeam) {
  const Rows rows = Table(kTableInitialBeam);
  // Row 0 is a heading. Row 1 is x, row 2 x', row 11 the momentum and row 12 dp/p.
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[1], " x        2.000 mm");
  EXPECT_EQ(rows[2], " x'       1.500 mrad");
  EXPECT_EQ(rows[11], " p      0.59000 GeV/c");
  EXPECT_EQ(rows[12], " dp/p   0.05000 % ");
}

TEST_F(EngineTables, FitConditionsNameTheVariedQuadrupoles) {
  const Rows rows = Table(kTableFits);
  // The chi-squared line comes first, then the varied elements, then one row per constraint.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(0, 9), "CHI**2 = ");
  EXPECT_EQ(rows[1], "*VAR* : QT1 , QT2 , QT3 ");
  EXPECT_EQ(rows[2].substr(0, 4), "W1  ");
  EXPECT_EQ(rows[3].substr(0, 4), "W2  ");
  EXPECT_EQ(rows[4].substr(0, 4), "W3  ");
}

TEST_F(EngineTables, SlitAndElementTables) {
  const Rows slits = Table(kTableShiftsSlits);
  ASSERT_EQ(slits.size(), 1u);
  EXPECT_EQ(Words(slits[0]), (std::vector<std::string>{"*SLIT*", "SL1", "7.300", "m", "1", "8.000", "mm", "3", "6.000",
                                                      "mm"}));

  const Rows elements = Table(kTableElements);
  ASSERT_GT(elements.size(), 15u);
  // The closing length is where the last element ends.
  reader.Rewind();
  std::string last;
  while (const char* step = reader.Next()) last = step;
  // The last heading's z is 7.800, and the closing LENGTH row must equal it.
  EXPECT_EQ(Words(last)[3], "7.800");
  EXPECT_EQ(elements.back(), "*LENGTH*            7.8000 m");
}

TEST_F(EngineTables, MagnetSettingsOfEveryMagnetFromTheSampleCalibrationFiles) {
  // Both quadrupole tables need the calibration files in the current directory. Without them a row
  // reads "not available".
  for (int32_t kind : {kTableQuadDacs, kTableQuadAmps}) {
    const Rows rows = Table(kind);
    ASSERT_EQ(rows.size(), 4u) << kind;
    for (const std::string& row : rows) EXPECT_EQ(row.find("not available"), std::string::npos) << row;
  }
  const Rows dacs = Table(kTableBendDacs);
  ASSERT_EQ(dacs.size(), 1u);
  long dac = 0;
  char label[8] = "";
  // %7s leaves room for the terminator in the eight-byte label.
  ASSERT_EQ(std::sscanf(dacs[0].c_str(), "%7s %ld", label, &dac), 2) << dacs[0];
  EXPECT_STREQ(label, "B1");
  EXPECT_GT(dac, 0);
  const Rows amps = Table(kTableBendAmps);
  ASSERT_EQ(amps.size(), 1u);
  EXPECT_EQ(amps[0].substr(amps[0].size() - 2), " A");
}

TEST_F(EngineTables, FloorTableFollowsTheBend) {
  const Rows rows = Table(kTableFloor);
  reader.Rewind();
  size_t named = 0;
  while (reader.Next()) ++named;
  // The header comes first and then one row per element, with no closing row.
  ASSERT_EQ(rows.size(), named + 1) << "the header, then every element: the layout does not end";
  EXPECT_EQ(rows[0].substr(0, 22), "                     l");
  // The last element lies beyond the bend, turned by its angle.
  const Rows bends = Table(kTableBends);
  ASSERT_EQ(bends.size(), 3u);
  EXPECT_NE(bends[1].find("B.A = 45.37 Deg"), std::string::npos) << bends[1];
  // Word 8 of the last floor row carries the bend angle of 45.37 degrees, with a negative sign.
  EXPECT_EQ(Words(rows.back())[8], "-45.370") << rows.back();
}

}  // namespace
