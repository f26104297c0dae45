/*
 * Checks GraphicDataReader against binary files built in memory by GraphicFile. Each file has a
 * 50-byte header whose first 44 bytes are eleven 4-character unit names, followed by 170-byte
 * records that each hold an int32 type, a 4-character label and floats placed at 4 bytes times
 * their word index, ending in CR LF. The tests take a reader from its constructor (run file, first
 * saved-run name, deck), through record counting and the unit check, to stepping with Next,
 * Previous, NextAtZ and NextWithLabel, where type-16 records switch electrostatic kinds on and
 * off. Failed-run marks, tied titles and run listeners are set through free functions, not through
 * a reader, and the tests that set them clear them again.
 */
#include "GraphicDataReader.h"
#include "RunIdentity.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "Fixtures.h"

using fixtures::Bytes;
using fixtures::TempFile;

namespace {

// Forty-four bytes, eleven 4-character fields that fill header bytes 0-43 exactly. This is the
// same header as the first accepted case in UnitNormalisation.
const char* const kUnits = "CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ";

// One record to write. Each entry of words is written as a float at byte 4 times its key, so word
// 2 lands at byte 8 and word 6 at byte 24 of the record.
struct Rec {
  int32_t type;
  std::string label;
  std::map<int, float> words;  // word index -> value; word 6 is z
};

// Header at 0-43, unused 44-47, trailer 48-49; record n at 50 + 170 n.
std::string GraphicFile(const std::string& units, const std::vector<Rec>& records) {
  // Only the header at first; each record grows the buffer by its 170 bytes.
  Bytes b(50);
  b.Text(0, units).Text(48, "\r\n");
  for (size_t n = 0; n < records.size(); ++n) {
    // For example, record 2 starts at 50 + 340 = 390, and its trailer sits at 558-559.
    size_t at = 50 + 170 * n;
    b.Resize(at + 170);
    // The label is padded with four spaces and cut to four characters, so "BM" becomes "BM  ",
    // "END" becomes "END ", " Q2 " stays as is, and an empty label becomes four spaces.
    b.Int32(at, records[n].type).Text(at + 4, (records[n].label + "    ").substr(0, 4));
    // Keys 0 and 1 would overwrite the type and the label; no record built here uses them.
    for (const auto& w : records[n].words) b.Float(at + 4 * static_cast<size_t>(w.first), w.second);
    // With the trailer at 168, the words that carry data end at word 41 (bytes 164-167), the
    // highest word the ellipse test sets.
    b.Text(at + 168, "\r\n");
  }
  return b.str();
}

// A line with both electrostatic switches, a fringe field and records that
// are never found.
std::vector<Rec> Line() {
  // Type-16 records carry a switch code in word 2: 96 turns electrostatic quadrupoles on, 95 turns
  // them off, 94 turns prisms on and 93 turns them off. This is what the navigation tests observe
  // as the switches are passed.
  return {
      {1, "BM", {{2, 0.5f}, {6, 0.0f}}},                    // 0
      {3, "D1", {{2, 1.0f}, {6, 1.0f}}},                    // 1
      {16, "", {{2, 96.0f}, {3, 0.0f}}},                    // 2 electrostatic quadrupoles on
      {5, "Q1", {{2, 0.3f}, {3, 4.1f}, {4, 5.0f}, {6, 1.3f}}},  // 3 *E-QUAD*
      {3, "D2", {{2, 0.2f}, {6, 1.5f}}},                    // 4
      {16, "", {{2, 95.0f}}},                               // 5 off
      {5, " Q2 ", {{2, 0.3f}, {3, -5.2f}, {4, 5.0f}, {6, 1.8f}}},  // 6 *QUAD*
      {2, "FR", {{2, 1000.0f}, {6, 1.8f}}},                 // 7 *FRINGE*
      {16, "", {{2, 94.0f}}},                               // 8 prisms on
      {4, "B1", {{2, 0.7f}, {3, 9.7f}, {4, 0.5f}, {6, 2.5f}}},  // 9 *E-PRISM*
      {10, "W1", {{6, 2.5f}}},                              // 10 fit constraint: never found
      {8, "X", {{6, 2.5f}}},                                // 11 never found
      {16, "", {{2, 93.0f}}},                               // 12 prisms off
      {4, "B2", {{2, 1.6f}, {3, 9.74f}, {4, 0.25f}, {6, 4.1f}}},  // 13 *BEND*
      {3, "END", {{2, 1.0f}, {6, 5.1f}}},                   // 14
  };
}

// The count is the number of whole 170-byte records after the 50-byte header. For example, 219
// bytes leave 169, which gives 0 records; 220 leave 170, which gives 1; 389 give 1; 390 give 2. An
// existing file counts as one file even when it is empty.
TEST(GraphicDataReader, RecordCountFromTheFileSize) {
  const std::string header = Bytes(50).Text(0, kUnits).str();
  struct {
    size_t size;
    int32_t count;
  } cases[] = {{0, 0}, {49, 0}, {50, 0}, {218, 0}, {219, 0}, {220, 1}, {389, 1}, {390, 2}};
  for (auto c : cases) {
    // Truncating the padded header lets sizes below 50 cut into the header itself.
    std::string bytes = header + std::string(400, '\0');
    bytes.resize(c.size);
    TempFile file("gdr_size.dat", bytes);
    // A TempFile given only a name is not written. The missing-file case below relies on this, so
    // this deck path names no file.
    TempFile deck("gdr_size_deck.dat");
    GraphicDataReader reader(file.path(), "", deck.path());
    EXPECT_EQ(reader.GetRecordCount(), c.count) << c.size << " bytes";
    EXPECT_EQ(reader.GetFileCount(), 1);
  }
  // With no run file there is nothing to step through, so both directions return null instead of
  // failing.
  TempFile missing("gdr_missing.dat");
  GraphicDataReader reader(missing.path(), "", missing.path());
  EXPECT_EQ(reader.GetRecordCount(), 0);
  EXPECT_EQ(reader.GetFileCount(), 0);
  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.Previous(), nullptr);
}

// The file is 50 + 2 × 170 + 100 = 490 bytes. The 100-byte tail makes no third record, so the
// third Next returns null.
TEST(GraphicDataReader, TruncatedLastRecordEndsTheFile) {
  std::string bytes = GraphicFile(kUnits, {{3, "D1", {{6, 1.0f}}}, {3, "D2", {{6, 2.0f}}}});
  bytes += std::string(100, '\0');  // part of a third record
  TempFile file("gdr_trunc.dat", bytes);
  GraphicDataReader reader(file.path(), "", file.path());
  EXPECT_EQ(reader.GetRecordCount(), 2);
  EXPECT_NE(reader.Next(), nullptr);
  EXPECT_NE(reader.Next(), nullptr);
  EXPECT_EQ(reader.Next(), nullptr);
}

// ReadUnitHeader splits the 44 header bytes into eleven fields. NormaliseUnits rewrites the names
// it knows to display forms, such as PC to "% ", PM to "%o" and MRAD to "mrad", keeps unknown ones
// like XX, and returns false to refuse the header. Every refused case has a name in field 0 or
// field 2 that those fields do not take; "IN" is refused in field 0 but accepted in field 4.
TEST(GraphicDataReader, UnitNormalisation) {
  struct Case {
    std::string header;
    std::vector<std::string> units;  // empty: refused
  } cases[] = {
      {"CM  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", {"cm", "mrad", "cm", "mrad", "cm", "% ", "Deg", "m", "kG", "XX", "GeV"}},
      {"MM  MRADMM  MR  MM  PM  DEGRMETRKG  KG  MEV ", {"mm", "mrad", "mm", "mrad", "mm", "%o", "Deg", "m", "kG", "KG", "MeV"}},
      {" CM  MR CM  MR  CM  PC  DEG M   KG      GEV ", {"cm", "mrad", "cm", "mrad", "cm", "% ", "Deg", "m", "kG", "", "GeV"}},
      {"CM  XX  CM  MM  MR  CC  DG  CX  KX  XX  TEV ", {"cm", "XX", "cm", "MM", "MR", "CC", "DG", "CX", "KX", "XX", "TEV"}},
      {"M   MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", {}},  // x in metres
      {"CM  MR  MR  MR  CM  PC  DEG M   KG  XX  GEV ", {}},
      {"    MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", {}},
      {"cm  MR  cm  MR  CM  PC  DEG M   KG  XX  GEV ", {"cm", "mrad", "cm", "mrad", "cm", "% ", "Deg", "m", "kG", "XX", "GeV"}},
      // Every other name of the deck's units table, in the slots whose class
      // allows it; z in millimetres is no metre.
      {"MM  R   MM  DEG KM  N   R   MM  T   MO  KEV ", {"mm", "rad", "mm", "Deg", "km", "N", "rad", "mm", "T", "MO", "keV"}},
      {"CM  MR  CM  R   IN  PPM MR  CM  G   GEV MEV ", {"cm", "mrad", "cm", "rad", "in", "ppm", "mrad", "cm", "G", "GEV", "MeV"}},
      {"MM  DEG MM  MR  FT  P/10DEG FT  KG  KEV GEV ", {"mm", "Deg", "mm", "mrad", "ft", "%o", "Deg", "ft", "kG", "KEV", "GeV"}},
      {"MM  MR  MM  MR  M   PC  DEG KM  KG  XX  GEV ", {"mm", "mrad", "mm", "mrad", "m", "% ", "Deg", "km", "kG", "XX", "GeV"}},
      {"MM  MR  MM  MR  MR  PC  DEG IN  KG  XX  GEV ", {"mm", "mrad", "mm", "mrad", "MR", "% ", "Deg", "in", "kG", "XX", "GeV"}},
      // Names given with a factor only stay as read.
      {"MM  RAD MM  XX  MM  PC  XX  MI  KG  XX  GEV ", {"mm", "RAD", "mm", "XX", "mm", "% ", "XX", "m", "kG", "XX", "GeV"}},
      {"IN  MR  CM  MR  CM  PC  DEG M   KG  XX  GEV ", {}},
      {"CM  MR  KM  MR  CM  PC  DEG M   KG  XX  GEV ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.header + "'");
    UnitTexts units;
    ReadUnitHeader(reinterpret_cast<const unsigned char*>(c.header.data()), units);
    // The same verdict must come from the free function and from a reader that opens a file with
    // that header.
    EXPECT_EQ(NormaliseUnits(units), !c.units.empty());

    TempFile file("gdr_units.dat", GraphicFile(c.header, {{3, "D1", {{6, 1.0f}}}}));
    GraphicDataReader reader(file.path(), "", file.path());
    if (c.units.empty()) {
      // A refused header gives -1, which keeps it apart from an empty or missing file, which gives
      // 0.
      EXPECT_EQ(reader.GetRecordCount(), -1);
      EXPECT_EQ(reader.Next(), nullptr) << "a refused file is not read";
      continue;
    }
    EXPECT_EQ(reader.GetRecordCount(), 1);
    // Slot 9 keeps "KG" while slot 8 turns it into "kG", so the normalisation depends on the slot
    // as well as the name.
    for (int slot = 0; slot < 11; ++slot) EXPECT_EQ(std::string(reader.GetUnit(slot)), c.units[slot]) << slot;
  }
}

// The files a failed engine run left are no run until they change: no
// table, plot or viewer takes them (nor the saved runs beside them) for
// the run's results. A mark is the file as it stood; another path is not
// marked by it.
TEST(GraphicDataReader, FilesAFailedRunLeftAreNoRun) {
  // The saved run beside the marked file must be ignored too, so the test creates one. The
  // unmarked file shows that the mark is tied to one path.
  TempFile run("gdr_failed_FOR002.DAT", GraphicFile(kUnits, {{3, "RUN", {{6, 1.0f}}}}));
  TempFile save0("gdr_failed_SAVE0.DAT", GraphicFile(kUnits, {{3, "S0", {{6, 1.0f}}}}));
  TempFile other("gdr_failed_other.dat", GraphicFile(kUnits, {{3, "OTH", {{6, 1.0f}}}}));
  // The mark records the file as it stands now, so any later write to it lifts the mark.
  MarkLeftByFailedRun(run.path());
  {
    GraphicDataReader reader(run.path(), save0.path(), run.path());
    EXPECT_EQ(reader.GetRecordCount(), 0);
    EXPECT_EQ(reader.GetFileCount(), 0) << "no saved runs beside no run";
    EXPECT_EQ(reader.Next(), nullptr);
    EXPECT_TRUE(LeftByFailedRun(run.path()));
    GraphicDataReader unmarked(other.path(), "", other.path());
    EXPECT_EQ(unmarked.GetRecordCount(), 1);
  }
  // Written again (a later run, a copy): the run it holds now is read.
  run.Write(GraphicFile(kUnits, {{3, "NEW", {{6, 1.0f}}}, {3, "NEW2", {{6, 2.0f}}}}));
  {
    GraphicDataReader reader(run.path(), "", run.path());
    EXPECT_EQ(reader.GetRecordCount(), 2);
    EXPECT_FALSE(LeftByFailedRun(run.path()));
  }
  MarkLeftByFailedRun(run.path());
  // ForgetFailedRun clears the mark for one path, and ForgetFailedRuns clears all of them; either
  // way the two-record file is read again.
  ForgetFailedRun(run.path());
  EXPECT_EQ(GraphicDataReader(run.path(), "", run.path()).GetRecordCount(), 2) << "a run that ended well";
  MarkLeftByFailedRun(run.path());
  ForgetFailedRuns();
  EXPECT_EQ(GraphicDataReader(run.path(), "", run.path()).GetRecordCount(), 2);
}

// The title is that of the run that wrote the file (tied to the file as it
// stood after the run), not the deck's as it is now: another deck may have
// been written since. A file that changed since the tie holds another run,
// whose title is the deck's. A reader says when the file it read has been
// replaced since: it goes on showing the earlier run.
TEST(GraphicDataReader, TheTitleIsThatOfTheRunThatWroteTheFile) {
  // The deck's title is the text between its first two slashes.
  TempFile deck("gdr_title_FOR001.DAT", "/Run A/ ;\r\n");
  TempFile run("gdr_title_FOR002.DAT", GraphicFile(kUnits, {{3, "A", {{6, 1.0f}}}}));
  // The tie is made before the deck is rewritten, so the reader must prefer it over the deck's
  // current title.
  runidentity::NoteRunTitle(run.path(), "Run A");
  deck.Write("/Run B, written while A ran/ ;\r\n");
  GraphicDataReader reader(run.path(), "", deck.path());
  EXPECT_STREQ(reader.GetTitle(), "Run A");
  EXPECT_FALSE(reader.ShowsAnEarlierRun());
  EXPECT_EQ(reader.GetRunPath(), run.path());
  // Another run's file (its size differs: no clock is that fine everywhere).
  run.Write(GraphicFile(kUnits, {{3, "B", {{6, 1.0f}}}, {3, "B2", {{6, 2.0f}}}}));
  EXPECT_TRUE(reader.ShowsAnEarlierRun());
  EXPECT_STREQ(reader.GetTitle(), "Run A") << "the reader holds the run it read";
  // The old reader keeps reporting its single record, even though the file now holds two.
  EXPECT_EQ(reader.GetRecordCount(), 1);
  // A new reader finds that the tie does not match, so it falls back to the deck's current title.
  GraphicDataReader later(run.path(), "", deck.path());
  EXPECT_STREQ(later.GetTitle(), "Run B, written while A ran");
  EXPECT_FALSE(later.ShowsAnEarlierRun());
  // Tied anew; forgotten, the deck's title again.
  runidentity::NoteRunTitle(run.path(), "Run C");
  EXPECT_STREQ(GraphicDataReader(run.path(), "", deck.path()).GetTitle(), "Run C");
  // Once the ties are forgotten, the title again comes from the deck.
  runidentity::ForgetRunTitles();
  EXPECT_STREQ(GraphicDataReader(run.path(), "", deck.path()).GetTitle(), "Run B, written while A ran");
  // No run file: the deck's title, and nothing to replace.
  TempFile none("gdr_title_none.DAT");
  GraphicDataReader missing(none.path(), "", deck.path());
  EXPECT_STREQ(missing.GetTitle(), "Run B, written while A ran");
  EXPECT_FALSE(missing.ShowsAnEarlierRun());
}

// Those who wait for the user hear of each run that landed, in the order
// they came, until they go; one that goes while they are told is not told.
TEST(GraphicDataReader, ListenersHearOfEachRunThatLanded) {
  std::vector<int> heard;
  int32_t second = 0;
  // The first listener's lambda reads second when it is called, not when it is created. That is
  // why second is assigned before NoteRunLanded, and why listener 2 is removed before its turn and
  // never heard.
  const int32_t first = runidentity::AddRunListener([&] {
    heard.push_back(1);
    runidentity::RemoveRunListener(second);
  });
  second = runidentity::AddRunListener([&] { heard.push_back(2); });
  runidentity::NoteRunLanded();
  EXPECT_EQ(heard, std::vector<int>({1}));
  // With the first listener gone and the second already removed, a landing reaches no one and
  // heard stays unchanged.
  runidentity::RemoveRunListener(first);
  runidentity::NoteRunLanded();
  EXPECT_EQ(heard, std::vector<int>({1}));
  const int32_t third = runidentity::AddRunListener([&] { heard.push_back(3); });
  runidentity::NoteRunLanded();
  EXPECT_EQ(heard, std::vector<int>({1, 3}));
  runidentity::RemoveRunListener(third);
}

// The saved-run name SAVE0 gives the first saved file. SAVE1 is never written, yet SAVE2 is still
// found, so the files come out as the run, then S0, then S2.
TEST(GraphicDataReader, SavedRunsAfterTheRunInDigitOrder) {
  TempFile run("gdr_FOR002.DAT", GraphicFile(kUnits, {{3, "RUN", {{6, 1.0f}}}}));
  TempFile save0("gdr_SAVE0.DAT", GraphicFile(kUnits, {{3, "S0", {{6, 1.0f}}}}));
  TempFile save1("gdr_SAVE1.DAT");
  TempFile save2("gdr_SAVE2.DAT", GraphicFile(kUnits, {{3, "S2", {{6, 1.0f}}}}));
  GraphicDataReader reader(run.path(), "gdr_SAVE0.DAT", run.path());
  ASSERT_EQ(reader.GetFileCount(), 3);
  const char* expected[] = {"RUN ", "S0  ", "S2  "};
  for (int i = 0; i < 3; ++i) {
    // Every file stands at its first record.
    unsigned char record[170];
    // Each file starts just past its 50-byte header, and the label sits at record bytes 4-7,
    // padded to four characters.
    ASSERT_EQ(reader.GetFile(i)->Read(record, sizeof record), sizeof record);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record) + 4, 4), expected[i]);
    SkipRecordTrailer(reader.GetFile(i));
  }
  EXPECT_EQ(reader.GetFile(3), nullptr);
  reader.Rewind();
  // Rewind puts each file back to byte 50, the first record, including the last saved run.
  EXPECT_EQ(reader.GetFile(2)->Tell(), 50);

  // Saved runs alone are never the run.
  TempFile missing("gdr_NONE.DAT");
  // SAVE0 exists, but without a run file no saved run is counted either.
  GraphicDataReader none(missing.path(), "gdr_SAVE0.DAT", run.path());
  EXPECT_EQ(none.GetRecordCount(), 0);
  EXPECT_EQ(none.GetFileCount(), 0);
}

// A reader that waits (a bar, a question) holds none of its files: the run
// and its saved runs can be replaced or deleted meanwhile (under Windows an
// open file cannot), and the reader goes on through the run it read.
TEST(GraphicDataReader, HoldsNoFileAndStepsThroughTheRunItRead) {
  // After the first Next, both files are deleted and the run path is rewritten with other content.
  // The reader must still step to D2 and back to D1 from the run it first read.
  TempFile run("gdr_held.DAT", GraphicFile(kUnits, {{3, "D1", {{6, 1.0f}}}, {3, "D2", {{6, 2.0f}}}}));
  TempFile save0("gdr_SAVH0.DAT", GraphicFile(kUnits, {{3, "S0", {{6, 1.0f}}}}));
  GraphicDataReader reader(run.path(), "gdr_SAVH0.DAT", run.path());
  ASSERT_EQ(reader.GetFileCount(), 2);
  ASSERT_NE(reader.Next(), nullptr);
  // std::remove returns 0 only when the deletion succeeds, which fails under Windows for a file
  // that is still open.
  EXPECT_EQ(std::remove(save0.path().c_str()), 0) << "the saved run is held open";
  EXPECT_EQ(std::remove(run.path().c_str()), 0) << "the run is held open";
  ASSERT_TRUE(fixtures::WriteFile(run.path(), GraphicFile(kUnits, {{3, "NEW", {{6, 9.0f}}}})));
  const char* second = reader.Next();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(std::string(second).find("D2"), std::string::npos) << second;
  const char* first = reader.Previous();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(std::string(first).find("D1"), std::string::npos) << first;
  unsigned char record[GraphicDataReader::kRecordBytes];
  // The saved run's first record is still readable at kHeaderBytes after its file was deleted.
  ASSERT_TRUE(ReadBytesAt(reader.GetFile(1), GraphicDataReader::kHeaderBytes, record, sizeof record));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record) + 4, 2), "S0");
}

// Members are built in declaration order, so file is written before reader opens its path.
class GraphicDataNavigation : public ::testing::Test {
protected:
  GraphicDataNavigation() : file("gdr_nav.dat", GraphicFile(kUnits, Line())), reader(file.path(), "", file.path()) {}
  TempFile file;
  GraphicDataReader reader;
};

// Each line is the 10-character element name, then "z =" with the position in 6 characters and 3
// decimals, then the 4-character label. Of the 15 records in Line, the type-16, type-10 and type-8
// records give no line, which leaves 9. Record 7, of type 2, shows as *FRINGE*.
TEST_F(GraphicDataNavigation, NextGivesEveryNamedElementWithDerivedNames) {
  const char* expected[] = {
      "*BEAM*       z =  0.000 m   BM  ",  "*DRIFT*      z =  1.000 m   D1  ",  "*E-QUAD*     z =  1.300 m   Q1  ",
      "*DRIFT*      z =  1.500 m   D2  ",  "*QUAD*       z =  1.800 m    Q2 ",  "*FRINGE*     z =  1.800 m   FR  ",
      "*E-PRISM*    z =  2.500 m   B1  ",  "*BEND*       z =  4.100 m   B2  ",  "*DRIFT*      z =  5.100 m   END ",
  };
  for (const char* line : expected) {
    const char* s = reader.Next();
    ASSERT_NE(s, nullptr) << line;
    EXPECT_STREQ(s, line);
  }
  // Once past the end, Next keeps returning null and does not wrap around.
  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.Next(), nullptr);
  reader.Rewind();
  ASSERT_NE(reader.Next(), nullptr);
  EXPECT_STREQ(reader.GetCurrentName(), "*BEAM*    ") << "a rewound reader starts again";
}

TEST_F(GraphicDataNavigation, SwitchesFollowTheRecords) {
  // Two steps give BM and D1; record 2, which turns the quadrupoles on, has not been passed yet.
  reader.Next();
  reader.Next();
  EXPECT_FALSE(reader.ElectrostaticQuadsOn());
  // This step passes record 2 (code 96), so Q1 is named *E-QUAD*.
  reader.Next();
  EXPECT_TRUE(reader.ElectrostaticQuadsOn());
  EXPECT_STREQ(reader.GetCurrentName(), "*E-QUAD*  ");
  reader.Next();
  EXPECT_STREQ(reader.GetCurrentName(), "*DRIFT*   ") << "a drift keeps its name";
  // This step passes record 5 (code 95), so the type-5 record Q2 is named *QUAD* again.
  reader.Next();
  EXPECT_FALSE(reader.ElectrostaticQuadsOn());
  EXPECT_STREQ(reader.GetCurrentName(), "*QUAD*    ");
}

TEST_F(GraphicDataNavigation, ForwardStepsByPositionAndLabel) {
  // NextAtZ returns the first named element at or beyond z. For 2.0 this is B1 at 2.5, and record
  // 8's prism switch, passed on the way, is applied. For 1.8, Q2 comes before FR because both sit
  // at 1.8 and Q2 comes first in the file.
  const char* s = reader.NextAtZ(2.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "*E-PRISM*    z =  2.500 m   B1  ") << "switches of passed-over records apply";
  reader.Rewind();
  ASSERT_NE(s = reader.NextAtZ(1.8f), nullptr);
  EXPECT_STREQ(s, "*QUAD*       z =  1.800 m    Q2 ");
  reader.Rewind();
  ASSERT_NE(s = reader.NextAtZ(-1.0f), nullptr);
  EXPECT_STREQ(s, "*BEAM*       z =  0.000 m   BM  ");
  // The last element is at 5.1, so 6.0 finds nothing.
  EXPECT_EQ(reader.NextAtZ(6.0f), nullptr);

  // Spaces around the label are ignored when matching, so all three spellings find the stored " Q2
  // ".
  for (const char* label : {"Q2", " Q2 ", "Q2  "}) {
    reader.Rewind();
    ASSERT_NE(s = reader.NextWithLabel(label), nullptr) << label;
    EXPECT_STREQ(s, "*QUAD*       z =  1.800 m    Q2 ");
  }
  reader.Rewind();
  EXPECT_EQ(reader.NextWithLabel("W1"), nullptr) << "fit records are never found";
  reader.Rewind();
  EXPECT_EQ(reader.NextWithLabel("X"), nullptr);
  reader.Rewind();
  ASSERT_NE(s = reader.NextWithLabel("B1"), nullptr);
  EXPECT_STREQ(reader.GetCurrentName(), "*E-PRISM* ");
}

TEST_F(GraphicDataNavigation, PreviousReplaysTheSwitches) {
  // Previous from the first element returns null and leaves the reader rewound, so the next Next
  // gives BM again.
  ASSERT_NE(reader.Next(), nullptr);
  EXPECT_EQ(reader.Previous(), nullptr) << "nothing before the first element";
  ASSERT_NE(reader.Next(), nullptr) << "the reader was rewound";
  EXPECT_STREQ(reader.GetCurrentName(), "*BEAM*    ");
  ASSERT_NE(reader.Next(), nullptr);
  const char* s = reader.Previous();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "*BEAM*       z =  0.000 m   BM  ");

  reader.Rewind();
  // Five steps give BM, D1, Q1, D2 and Q2, and record 5 has turned the quadrupoles off.
  for (int i = 0; i < 5; ++i) reader.Next();  // to Q2, quadrupoles off again
  // Stepping back puts the switches back as they stood at the element returned, including across
  // record 2, so D1 shows them off and the following Next gives *E-QUAD* again.
  ASSERT_NE(s = reader.Previous(), nullptr);
  EXPECT_STREQ(s, "*DRIFT*      z =  1.500 m   D2  ");
  EXPECT_TRUE(reader.ElectrostaticQuadsOn()) << "as they stood at D2";
  ASSERT_NE(s = reader.Previous(), nullptr);
  EXPECT_STREQ(s, "*E-QUAD*     z =  1.300 m   Q1  ");
  ASSERT_NE(s = reader.Previous(), nullptr) << "across the switching record";
  EXPECT_STREQ(s, "*DRIFT*      z =  1.000 m   D1  ");
  EXPECT_FALSE(reader.ElectrostaticQuadsOn());
  ASSERT_NE(s = reader.Next(), nullptr) << "forward again from there";
  EXPECT_STREQ(s, "*E-QUAD*     z =  1.300 m   Q1  ");

  reader.Rewind();
  reader.NextWithLabel("B2");
  // Going back from B2 passes records 10-12 and restores the prism switch that record 8 set for
  // B1.
  ASSERT_NE(s = reader.Previous(), nullptr) << "over the unnamed records 10-12";
  EXPECT_STREQ(s, "*E-PRISM*    z =  2.500 m   B1  ");
  EXPECT_TRUE(reader.ElectrostaticPrismsOn());
  ASSERT_NE(s = reader.Next(), nullptr);
  EXPECT_STREQ(s, "*BEND*       z =  4.100 m   B2  ");
}

TEST_F(GraphicDataNavigation, ElementInfoAtZForEachKind) {
  struct Case {
    float z;
    const char *name, *position, *label, *length, *field, *aperture;
    int32_t type;
    const char* labelWord;
  } cases[] = {
      {0.9f, "*DRIFT*   ", "z =   1.0000 m", "D1  ", "l =   1.0000 m", "", "", 3, "D1"},
      {1.2f, "*E-QUAD*  ", "z =   1.3000 m", "Q1  ", "l =   0.3000 m", "", "", 105, "Q1"},
      {1.7f, "*QUAD*    ", "z =   1.8000 m", " Q2 ", "l =   0.3000 m", "B =  -5.20000 kG", "a =  5.000 cm", 5, "Q2"},
      {2.0f, "*E-PRISM* ", "z =   2.5000 m", "B1  ", "l =   0.7000 m", "", "", 104, "B1"},
      {3.0f, "*BEND*    ", "z =   4.1000 m", "B2  ", "l =   1.6000 m", "B =   9.74000 kG", "n = 0.2500", 4, "B2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicDataReader::ElementInfo info;
    EXPECT_EQ(reader.ElementInfoAtZ(c.z, &info), 1);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.position, c.position);
    EXPECT_EQ(info.label, c.label);
    EXPECT_EQ(info.length, c.length);
    EXPECT_EQ(info.field, c.field);
    EXPECT_EQ(info.aperture, c.aperture);
    int32_t type = -1;
    float v1, v2, v3;
    std::string label;
    reader.GetLastElement(&type, &v1, &v2, &v3, &label);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(label, c.labelWord);
  }
  // ElementInfoAtZ leaves the reader rewound, so a Next afterwards starts at BM.
  ASSERT_NE(reader.Next(), nullptr) << "left rewound";
  EXPECT_STREQ(reader.GetCurrentName(), "*BEAM*    ");

  GraphicDataReader::ElementInfo info;
  // Past the last element, the result is 0, every text is a placeholder, and GetLastElement clears
  // its outputs to zero and empty.
  EXPECT_EQ(reader.ElementInfoAtZ(9.0f, &info), 0);
  EXPECT_EQ(info.name, "-");
  EXPECT_EQ(info.position, "z > zmax");
  EXPECT_EQ(info.label, " -  ");
  EXPECT_EQ(info.length, "l = *");
  EXPECT_EQ(info.field, "B = *");
  EXPECT_EQ(info.aperture, "a = *");
  int32_t type = -1;
  float v1 = 1, v2 = 1, v3 = 1;
  std::string label = "x";
  reader.GetLastElement(&type, &v1, &v2, &v3, &label);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(v1 + v2 + v3, 0.0f);
  EXPECT_EQ(label, "");
}

// A sextupole at 1.0, a solenoid at 2.0 and a Wien filter at 3.0. Each probe z lands just before
// one of them, so each probe finds that element.
TEST(GraphicDataReader, ElementInfoTextsOfMagnets) {
  std::vector<Rec> line = {
      {18, "SX", {{2, 0.2f}, {3, 1.5f}, {4, 5.0f}, {6, 1.0f}}},
      {19, "SO", {{2, 0.5f}, {3, 2.0f}, {4, 7.0f}, {6, 2.0f}}},
      {21, "WF", {{2, 1.0f}, {3, 0.5f}, {4, 3.0f}, {6, 3.0f}}},
  };
  TempFile file("gdr_magnets.dat", GraphicFile(kUnits, line));
  GraphicDataReader reader(file.path(), "", file.path());
  GraphicDataReader::ElementInfo info;
  ASSERT_EQ(reader.ElementInfoAtZ(0.5f, &info), 1);
  EXPECT_EQ(info.field, "B =   1.50000 kG");
  EXPECT_EQ(info.aperture, "a =  5.000 cm");
  ASSERT_EQ(reader.ElementInfoAtZ(1.5f, &info), 1);
  EXPECT_EQ(info.field, "B =   2.00000 kG");
  // The solenoid's word 4 is 7.0, but it gives no aperture text.
  EXPECT_EQ(info.aperture, "") << "a solenoid has no aperture text";
  ASSERT_EQ(reader.ElementInfoAtZ(2.5f, &info), 1);
  EXPECT_EQ(info.aperture, "a =  3.000 cm");
}

// Value 1 is a length only where the element has one: a beam's is its
// momentum, a rotation's an angle, a slit's a code.
TEST(GraphicDataReader, ElementTextsGiveALengthOnlyWhereThereIsOne) {
  // Probes at 0, 1 and 2 find the beam, the rotation and the slit at exactly those positions. The
  // probe at 3.0 finds the drift at 3.5, the only one of the four whose word 2 shows as a length.
  std::vector<Rec> line = {
      {1, "BM", {{2, 0.59f}, {6, 0.0f}}},
      {20, "ZR", {{2, 90.0f}, {6, 1.0f}}},
      {6, "SL", {{2, 1.0f}, {3, 2.5f}, {6, 2.0f}}},
      {3, "D1", {{2, 1.5f}, {6, 3.5f}}},
  };
  TempFile file("gdr_lengths.dat", GraphicFile(kUnits, line));
  GraphicDataReader reader(file.path(), "", file.path());
  GraphicDataReader::ElementInfo info;
  for (float z : {0.0f, 1.0f, 2.0f}) {
    ASSERT_EQ(reader.ElementInfoAtZ(z, &info), 1);
    EXPECT_EQ(info.length, "") << info.name;
  }
  ASSERT_EQ(reader.ElementInfoAtZ(3.0f, &info), 1);
  EXPECT_EQ(info.length, "l =   1.5000 m");
}

TEST(GraphicDataReader, EllipseDataOfTheCurrentElement) {
  Rec r{3, "D1", {{6, 1.0f}}};
  // Each word from 7 to 41 holds its own index, so every value read back names the word it came
  // from. For example, R16 dp/p is 26 × 18.
  for (int w = 7; w <= 41; ++w) r.words[w] = static_cast<float>(w);
  TempFile file("gdr_beam.dat", GraphicFile(kUnits, {r}));
  GraphicDataReader reader(file.path(), "", file.path());
  ASSERT_NE(reader.Next(), nullptr);
  float a[8];
  reader.GetXXpEllipse(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  const float xxp[] = {13, 14, 19, 15, 16, 20, 26 * 18, 29 * 18};  // sigmas, r12, r34, R16 dp/p, R26 dp/p
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], xxp[i]) << i;
  reader.GetDlDpEllipse(&a[0], &a[1], &a[2]);
  EXPECT_EQ(a[0], 17);
  EXPECT_EQ(a[1], 18);
  EXPECT_EQ(a[2], 21);
  reader.GetXYEllipse(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
  const float xy[] = {13, 15, 22, 14, 16, 23};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], xy[i]) << i;
  const GraphicDataReader::BeamData& b = reader.GetBeam();
  EXPECT_EQ(b.x0, 7);
  EXPECT_EQ(b.x0p, 8);
  EXPECT_EQ(b.y0, 9);
  EXPECT_EQ(b.y0p, 10);
  EXPECT_EQ(b.R11, 24);
  EXPECT_EQ(b.R22, 28);
  EXPECT_EQ(b.R33, 30);
  EXPECT_EQ(b.R46, 35);
}

TEST(GraphicDataReader, ValuesThatAreNoNumbersShowAsInvalid) {
  // The first record has a negative NaN z and a length of minus infinity. The second has only the
  // infinite length.
  Rec r{3, "D1", {{2, -INFINITY}, {6, std::copysign(NAN, -1.0f)}}};
  Rec q{3, "D2", {{2, -INFINITY}, {6, 2.0f}}};
  TempFile file("gdr_nan.dat", GraphicFile(kUnits, {r, q}));
  GraphicDataReader reader(file.path(), "", file.path());
  const char* s = reader.Next();
  ASSERT_NE(s, nullptr);
  // A z that is not a number fills its 6-character field with asterisks.
  EXPECT_STREQ(s, "*DRIFT*      z = ****** m   D1  ");
  reader.Rewind();
  // An element at no position is at no click: the click finds the next one.
  GraphicDataReader::ElementInfo info;
  ASSERT_EQ(reader.ElementInfoAtZ(-1.0f, &info), 1);
  EXPECT_EQ(info.label, "D2  ");
  EXPECT_EQ(info.position, "z =   2.0000 m");
  // The infinite length of D2 fills the 8-character length field.
  EXPECT_EQ(info.length, "l = ******** m");
}

// Values no beam line reaches show as invalid in the element dialog's texts
// and in the step headings, in the width of their field.
TEST(GraphicDataReader, HugeValuesShowAsInvalid) {
  // Each value is too large for its field width: the length 1e30, the field -3e38, the aperture
  // 2e10 and the z 1e12.
  Rec r{5, "Q1", {{2, 1e30f}, {3, -3e38f}, {4, 2e10f}, {6, 1e12f}}};
  TempFile file("gdr_huge.dat", GraphicFile(kUnits, {r}));
  GraphicDataReader reader(file.path(), "", file.path());
  const char* s = reader.Next();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "*QUAD*       z = ****** m   Q1  ");
  reader.Rewind();
  GraphicDataReader::ElementInfo info;
  ASSERT_EQ(reader.ElementInfoAtZ(0.0f, &info), 1);
  EXPECT_EQ(info.position, "z = ******** m");
  EXPECT_EQ(info.length, "l = ******** m");
  // Only "B = " and the 9 asterisks are compared; the rest of the text is not checked.
  EXPECT_EQ(info.field.substr(0, 13), "B = *********");
  EXPECT_EQ(info.aperture, "a = ****** cm");
}

// The table formatters' pass state goes back to its start with Rewind.
class TableStateProbe : public GraphicDataReader {
public:
  using GraphicDataReader::GraphicDataReader;
  // Gives the test direct access to the reader's protected tableState.
  TableState& State() { return tableState; }
};

// A new reader starts with aperture 10, lastChiSquare -0.1 and firstCall true. Rewind restores
// each changed member, and it empties the varied labels.
TEST(GraphicDataReader, RewindResetsThePassState) {
  TempFile file("gdr_state.dat", GraphicFile(kUnits, Line()));
  TableStateProbe reader(file.path(), "", file.path());
  EXPECT_EQ(reader.State().aperture, 10.0f);
  EXPECT_EQ(reader.State().lastChiSquare, -0.1f);
  EXPECT_TRUE(reader.State().firstCall);
  reader.State().aperture = 3.0f;
  reader.State().firstCall = false;
  reader.State().accumulatedRotation = 90.0f;
  reader.State().variedLabels.push_back("Q1");
  reader.Rewind();
  EXPECT_EQ(reader.State().aperture, 10.0f);
  EXPECT_TRUE(reader.State().firstCall);
  EXPECT_EQ(reader.State().accumulatedRotation, 0.0f);
  EXPECT_TRUE(reader.State().variedLabels.empty());
}

}  // namespace
