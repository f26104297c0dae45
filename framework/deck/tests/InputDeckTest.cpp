#include "InputDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "DeckChangeDialogue.h"
#include "DeckLineText.h"
#include "Fixtures.h"
#include "ResFormat.h"
#include "StringTable.h"
#include "TextFile.h"

using fixtures::TempFile;
using fixtures::WithCrLf;

namespace {

std::string ReadBytes(const std::string& path) { return fixtures::ReadAll(path, "<missing>"); }

// Rows of the three output tables, handed out in order.
struct Rows {
  std::deque<std::string> quads, beam, elements;
  InputDeck::OutputRows Source() {
    return [this](InputDeck::OutputTable table, std::string* row) {
      auto& list = table == InputDeck::OutputTable::Quads         ? quads
                   : table == InputDeck::OutputTable::InitialBeam ? beam
                                                                  : elements;
      if (list.empty()) return false;
      *row = list.front();
      list.pop_front();
      return true;
    };
  }
};

std::string QuadRow(const char* type, const char* label, double field, const char* unit = "kG") {
  return FormatResText(6118, type, label, 0.2, "m", field, unit, 5.0, "cm");
}

// Every report of kind until the operation is done.
std::vector<std::string> RunAll(InputDeck& deck, int32_t kind) {
  std::vector<std::string> reports;
  std::string report;
  while (deck.ApplyNextChange(kind, &report) == 1) {
    reports.push_back(report);
    if (reports.size() > 200) break;  // an operation that never ends
  }
  return reports;
}

// Decks whose beam card holds p = 0.5 on their beam card: scaled to 1.
void ScaleToDoubleMomentum(InputDeck& deck) {
  deck.FindMomentum();
  deck.SetNewMomentum(1.0f);
}

// --- number-to-text -------------------------------------------------------

TEST(DeckLineText, TrimsFormattedNumbers) {
  struct Case {
    float value;
    const char* expected;
  } cases[] = {
      {0.0f, "0."},           {-1.5f, "-1.5"},        {100.0f, "100."},     {0.000001f, "0."},
      {1234.56789f, "1234.567"}, {123.4567891f, "123.4567"}, {-0.0001234f, "-0.00012"}, {12.3456f, "12.3456"},
      // The cut never eats digits before the point: the value stays.
      {1.0e9f, "1000000000."}, {-123456.75f, "-123456.7"}, {-12345678.0f, "-12345678."},
  };
  for (const auto& c : cases) {
    std::string line = "5.";
    AppendDeckValue(line, c.value);
    EXPECT_EQ("5. " + std::string(c.expected), line) << c.value;
  }
}

TEST(DeckLineText, TrimWalkAndCard) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"5.010 ", "5.01"}, {"0.00000   ", "0."}, {"-0.00000", "-0."}, {"0", "0"},
               {"10.00", "10."},   {"0.1234567", "0.123456"}};
  for (const auto& c : cases) {
    std::string text = c.text;
    TrimNumberText(text);
    EXPECT_EQ(c.expected, text) << c.text;
  }
  std::string line;
  StartDeckLine(line, 5.0123f);
  AppendDeckValueFormat(line, ResText(16087), 2.0f);
  AppendDeckValueFormat(line, ResText(6089), 0.12345f);
  EndDeckLine(line, "Q1");
  EXPECT_EQ("5.012 2. 0.1235 /Q1/ ;", line);
  StartDeckLine(line, -10.0f);
  EndDeckLine(line, "");
  EXPECT_EQ("-10. ;", line);
  EXPECT_EQ(7, MinInt(20, 7));
  EXPECT_EQ(20, MinInt(20, 20));
  EXPECT_EQ(-3, MinInt(-3, 4));
}

// --- reading rules --------------------------------------------------------

TEST(InputDeckReading, TypesAndLabels) {
  struct TypeCase {
    const char* line;
    int32_t type;
  } types[] = {{"5.01 0.2 1 2 /Q/ ;", 5}, {"  -10. 1 2 3 ;", -10}, {"/TITLE/", 0},
               {"", 0},                   {"19.9 1 ;", 19},         {"3e20 ;", 0}};
  for (const auto& c : types) EXPECT_EQ(c.type, InputDeck::CardType(c.line)) << c.line;
  struct LabelCase {
    const char* token;
    const char* label;
  } labels[] = {{";", ""}, {";x", ""}, {"/Q1/", "Q1"}, {"/Q1", "Q1"}, {"'Q1'", "Q1'"}, {"/Q1/;", "Q1"}, {"/", ""}};
  for (const auto& c : labels) EXPECT_EQ(c.label, InputDeck::CardLabel(c.token)) << c.token;
}

// A rebuilt card keeps its label as the line held it: its own delimiters,
// blanks inside. The name between them is what matches the output rows.
TEST(InputDeckReading, RebuiltCardsKeepTheirLabels) {
  const std::string deck =
      "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.5/M B/ ;\n3. 1.0 \"D1\" ;\n5. 0.2 10.0 5.0 'Q1' ;\n"
      "5. 0.2 10.0 5.0 /Q 2/;\n19. 0.3 2.0 'S1' ;\nSENTINEL\n";
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<std::string> lines;  // lines 2 to 6 afterwards
  } cases[] = {
      {"quadrupole fields", 0,
       {"1. 2.0 1.5 2.0 1.5 5.0 0.05 0.5/M B/ ;", "3. 1.0 \"D1\" ;", "5. 0.2 12.5 5. 'Q1' ;", "5. 0.2 -3. 5. /Q 2/ ;",
        "19. 0.3 2.0 'S1' ;"}},
      {"beam", 1,
       {"1. 2. 1.5 2. 1.5 5. 0.05 0.75 /M B/ ;", "3. 1.0 \"D1\" ;", "5. 0.2 10.0 5.0 'Q1' ;", "5. 0.2 10.0 5.0 /Q 2/;",
        "19. 0.3 2.0 'S1' ;"}},
      {"lengths", 2,
       {"1. 2.0 1.5 2.0 1.5 5.0 0.05 0.5/M B/ ;", "3. 1.25 \"D1\" ;", "5. 0.25 10. 5. 'Q1' ;", "5. 0.2 10.0 5.0 /Q 2/;",
        "19. 0.3 2.0 'S1' ;"}},
      {"B-rho", 3,
       {"1. 2. 1.5 2. 1.5 5. 0.05 1. /M B/ ;", "3. 1.0 \"D1\" ;", "5. 0.2 20. 5. 'Q1' ;", "5. 0.2 20. 5. /Q 2/ ;",
        "19. 0.3 4. 'S1' ;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file("deck_labels.dat", deck);
    InputDeck edited(file.path());
    Rows rows;
    rows.quads = {QuadRow("*QUAD*", "Q1", 12.5), QuadRow("*QUAD*", "Q2", -3.0)};
    rows.beam = {"p 0.75 GeV/c"};
    rows.elements = {"*DRIFT* D1 1.2500 m", "*QUAD* Q1 0.2500 m"};
    edited.SetOutputRows(rows.Source());
    if (c.kind == 3) ScaleToDoubleMomentum(edited);
    RunAll(edited, c.kind);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i], edited.GetLine(static_cast<int32_t>(i + 2)));
  }
  TempFile file("deck_labels.dat", deck);
  InputDeck element(file.path());
  EXPECT_EQ(1, element.ChangeElementValue(5, 0.2f, 7.5f, 5.0f, "Q1"));
  EXPECT_EQ("5. 0.2 7.5 5. 'Q1' ;", element.GetLine(4));
}

// --- lines and the rewrite ------------------------------------------------

TEST(InputDeckLines, UntouchedLinesAreWrittenBackAsRead) {
  const std::string l132(132, 'a'), l140 = std::string(132, 'b') + "TAIL9999", l300(300, 'c');
  const std::string content = "/title/\n 0\n" + l132 + "\n" + l140 + "\n" + l300 + "\n\tTAB ( x )  \nSENTINEL";
  for (bool crlf : {false, true}) {
    TempFile file("deck_lines.dat", crlf ? WithCrLf(content) : content);
    InputDeck deck(file.path());
    ASSERT_EQ(7, deck.GetLineCount());
    EXPECT_EQ(l300, deck.GetLine(4));
    EXPECT_EQ("SENTINEL", deck.GetLine(6));  // a last line without a line end
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_EQ(WithCrLf(content + "\n"), ReadBytes(file.path()));
  }
}

TEST(InputDeckLines, EmptyAndUnreadableDecks) {
  TempFile empty("deck_empty.dat", "");
  InputDeck deck(empty.path());
  EXPECT_EQ(0, deck.GetLineCount());
  EXPECT_EQ(0, deck.ChangeElementValue(5, 1, 1, 1, "Q"));
  EXPECT_TRUE(deck.WriteDeck());
  EXPECT_EQ("", ReadBytes(empty.path()));

  TempFile missing("deck_missing.dat");
  InputDeck none(missing.path());
  EXPECT_EQ(0, none.GetLineCount());
  std::string error;
  EXPECT_FALSE(none.WriteDeck(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ("<missing>", ReadBytes(missing.path()));  // never created
}

TEST(InputDeckLines, FailedWriteKeepsTheDeck) {
  TempFile file("deck_kept.dat", "5. 1 2 3 /Q/ ;\n");
  InputDeck deck(file.path());
  ASSERT_EQ(1, deck.ChangeElementValue(5, 1, 9, 3, "Q"));
  std::remove(file.path().c_str());
  // A folder in place of the file: the replace cannot succeed.
  ASSERT_TRUE(std::filesystem::create_directory(file.path()));
  std::string error;
  EXPECT_FALSE(deck.WriteDeck(&error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove(file.path());
}

// --- the plot's element dialog ---------------------------------------------

TEST(InputDeckChangeElement, ChangesTheFirstMatchingCardOnly) {
  TempFile file("deck_element.dat",
                "/t/\n 0\n  5.01  0.25000  12.3456   3.0 /QA/ ; (comment)\n"
                "5. 0.25 12.3456 3.0 /QA/ ;\n"
                "19. 0.5 2.0 /SL/ ;\n"
                "5.0A 0.25 12.3456 3.0 /QB/ ;\n"
                "SENTINEL\n");
  InputDeck deck(file.path());
  EXPECT_EQ(1, deck.ChangeElementValue(5, 0.25f, 9.5f, 3.0f, "QA"));
  EXPECT_EQ("5.01 0.25 9.5 3. /QA/ ;", deck.GetLine(2));
  EXPECT_EQ("5. 0.25 12.3456 3.0 /QA/ ;", deck.GetLine(3));
  EXPECT_EQ(2, deck.GetCursor());

  struct Miss {
    int32_t type;
    float length, fourth;
    const char* label;
  } misses[] = {{5, 0.25f, 3.0f, "qa"}, {18, 0.25f, 3.0f, "QA"}, {5, 0.2501f, 3.0f, "QA"},
                {5, 0.25f, 3.1f, "QA"}, {5, 0.25f, 3.0f, "QB"}, {19, 0.4f, 0.0f, "SL"}};
  for (const auto& m : misses) {
    InputDeck fresh(file.path());
    EXPECT_EQ(0, fresh.ChangeElementValue(m.type, m.length, 1.0f, m.fourth, m.label)) << m.label;
    EXPECT_EQ(fresh.GetLineCount(), fresh.GetCursor());
  }
  InputDeck solenoid(file.path());
  EXPECT_EQ(1, solenoid.ChangeElementValue(19, 0.5f, -4.0f, 77.0f, "SL"));
  EXPECT_EQ("19. 0.5 -4. /SL/ ;", solenoid.GetLine(4));
}

// --- quadrupole fields -------------------------------------------------------

TEST(InputDeckCarryOver, QuadFieldsPairInFileOrder) {
  TempFile file("deck_quads.dat",
                "/t/\n 0\n1. .1 .2 .3 .4 .5 .6 .5 /B/ ;\n"
                "5. 0.2 10.0 5.0 /Q1/ ;\n3. 1.0 ;\n"
                "5. 0.2 -8.0 5.0 /QX/ ;\n19. 0.3 4.0 /S1/ ;\n18.01 0.1 1.0 2.0 /SX/ ;\nSENTINEL\n");
  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "Q1", 12.3456), QuadRow("*QUAD*", "Q2", -7.6543),
                QuadRow("*SOLO*", "S1", 3.21), QuadRow("*QUAD*", "", 1.0), QuadRow("*QUAD*", "Q9", 1.0)};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> expected = {
      "FOR001.DAT <= Q1 = 12.34560 kG <= FOR002.DAT",
      "FOR001.DAT: /QX/ <--- label mismatch --> /Q2/ :FOR002.DAT",
      "FOR001.DAT <= S1 =  3.21000 kG <= FOR002.DAT",
      // A row without a label holds no field where it is read.
      "FOR001.DAT: /SX/ <--- label mismatch --> // :FOR002.DAT",
  };
  EXPECT_EQ(expected, RunAll(deck, 0));
  EXPECT_EQ("5. 0.2 12.3456 5. /Q1/ ;", deck.GetLine(3));
  EXPECT_EQ("5. 0.2 -7.6543 5. /QX/ ;", deck.GetLine(5));
  EXPECT_EQ("19. 0.3 3.21 /S1/ ;", deck.GetLine(6));
  EXPECT_EQ("18.01 0.1 1.0 2.0 /SX/ ;", deck.GetLine(7));
  EXPECT_EQ("3. 1.0 ;", deck.GetLine(4));
  EXPECT_TRUE(rows.quads.empty());  // the surplus row was taken and dropped
}

// --- initial beam ------------------------------------------------------------

TEST(InputDeckCarryOver, BeamValuesGoIntoTheHeadCards) {
  TempFile file("deck_beam.dat",
                "/t/\n 0\n1.1 0.1 0.2 0.3 0.4 7.5 0.6 0.5 /BM/ ; (beam)\n"
                "12. .1 .2 .3 .4 .5 .6 .7 .8 .9 .1 .2 .3 .4 .5 .6 ;\n"
                "14. 0.0 0.0 0.0 0.0 0.0 0.0 1. 0\n  0.0 0.0 ;\n"
                "14. 1 2 3 4 5 6 3. ;\n14. 1 2 3 4 5 6 2. /M2/\nSENTINEL\n");
  Rows rows;
  rows.beam = {"x      0.150 cm", "emittance  1.0 mm.mrad", "x'    -0.250 mrad", "y 1.000 cm",
               "r12 0.500", "r34 -0.500", "R16 1.250", "R26 2.5", "p 1.20000 GeV/c", "bad", "dp/p 0.100 %"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> reports = RunAll(deck, 1);
  std::vector<std::string> expected = {
      "x      0.150 cm", "x'    -0.250 mrad", "y 1.000 cm", "r12 0.500", "r34 -0.500", "R16 1.250",
      "R26 2.5", "p 1.20000 GeV/c", "dp/p 0.100 %",
      // y' was not in the output: the card keeps its own.
      "1.1 0.15 -0.25 1. 0.4 7.5 0.1 1.2 /BM/ ;",
      "12. 0.5 0.2 0.3 0.4 0.5 -0.5 0.7 0.8 0.9 0.1 0.2 0.3 0.4 0.5 0.6 ;",
      "14. 0. 0. 0. 0. 0. 1.25 1. 0",
      // Its semicolon is not on its line: it is not closed there.
      std::string(ResText(6330)) + "14. 1 2 3 4 5 6 2. /M2/"};
  EXPECT_EQ(expected, reports);
  EXPECT_EQ(reports[9], deck.GetLine(2));
  EXPECT_EQ("  0.0 0.0 ;", deck.GetLine(5));
  EXPECT_EQ("14. 1 2 3 4 5 6 3. ;", deck.GetLine(6));
  EXPECT_EQ("14. 1 2 3 4 5 6 2. /M2/", deck.GetLine(7));
}

TEST(InputDeckCarryOver, BeamCardKeepsItsVaryDigitsAndClosingToken) {
  TempFile file("deck_beamtoken.dat", "/t/\n 0\n1.0123 0 0 0 0 0 0 0.5 /BM/;\n1. 0 0 0 0 0 0 ;\nSENTINEL\n");
  Rows rows;
  rows.beam = {"p 0.75 GeV/c"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  RunAll(deck, 1);
  EXPECT_EQ("1.0123 0. 0. 0. 0. 0. 0. 0.75 /BM/;", deck.GetLine(2));
  EXPECT_EQ("1. 0 0 0 0 0 0 ;", deck.GetLine(3));  // too short a card: no made-up values
}

TEST(InputDeckCarryOver, BeamCardBeyondLineTwentyIsLeftAlone) {
  std::string content = "/t/\n 0\n";
  for (int i = 0; i < 22; ++i) content += "3. 1.0 ;\n";
  content += "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;\nSENTINEL\n";
  TempFile file("deck_beam25.dat", content);
  Rows rows;
  rows.beam = {"x 9.0 cm"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  EXPECT_EQ(std::vector<std::string>{"x 9.0 cm"}, RunAll(deck, 1));
  EXPECT_EQ("1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;", deck.GetLine(24));
}

// --- lengths -----------------------------------------------------------------

TEST(InputDeckCarryOver, LengthsByLabel) {
  TempFile file("deck_lengths.dat",
                "/t/\n 0\n3. 0.5 ;\n3. 1.0 /D1/ ;\n5.01 0.2 10 5 /Q1/ ;\n4. 1.0 12.0 0.0 /BX/ ;\n"
                "19. 0.3 2 /S1/ ;\n3. 2.0 /D3/ ;\nSENTINEL\n");
  Rows rows;
  rows.elements = {"*DRIFT* 1.2500 m",   // an element without a label is no row
                   "*DRIFT* D1 1.2500 m", "*QUAD* Q1 0.2000 m", "*MARK* M1 0.0000",
                   "*BEND* B1 1.0000 m",  "*SOLO* S1 0.3500 m", "*DRIFT* D3 2.0000 m"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> expected = {"Length modified in line: 3. 1.25 /D1/ ;", "BX <== label mismatch ==> B1",
                                       "Length modified in line: 19. 0.35 2. /S1/ ;"};
  EXPECT_EQ(expected, RunAll(deck, 2));
  EXPECT_EQ("3. 0.5 ;", deck.GetLine(2));
  EXPECT_EQ("5.01 0.2 10 5 /Q1/ ;", deck.GetLine(4));
  EXPECT_EQ("4. 1.0 12.0 0.0 /BX/ ;", deck.GetLine(5));
}

TEST(InputDeckCarryOver, NoModifiedLength) {
  TempFile file("deck_samelengths.dat", "/t/\n 0\n3. 1.0 /D1/ ;\n5. 0.2 1 5 /Q1/ ;\nSENTINEL\n");
  Rows rows;
  rows.elements = {"*DRIFT* D1 1.0000 m", "*QUAD* Q1 0.2000 m", "*DRIFT* D9 4.0000 m"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  EXPECT_EQ(std::vector<std::string>{"No modified length found!"}, RunAll(deck, 2));
  EXPECT_EQ("3. 1.0 /D1/ ;", deck.GetLine(2));
}

// --- B-rho -------------------------------------------------------------------

TEST(InputDeckBrho, MomentumAndScaling) {
  TempFile file("deck_brho.dat",
                "/t/\n 0\n5. 0.2 3.0 5.0 /Q0/ ;\n15. 11. /GEV/ 1. ;\n"
                "1.100111 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;\n"
                "5. 0.2 10.0 5.0 /Q1/ ;\n4. 1.0 12.0 0.5 ;\n13. 48. ;\n4. 1.0 30.0 0.0 /BA/ ;\n13. 47. ;\n"
                "16. 96. ;\n5. 0.2 4 5 /QE/ ;\n16. 95. ;\n18. .1 2. 3. /SX/ ;\n19. 1 -1.5 /SO/ ;\n"
                "SENTINEL\n 5.01 /Q1/ ;\n5. 0.2 10.0 5.0 /QF/ ;\nSENTINEL\n");
  InputDeck deck(file.path());
  EXPECT_FLOAT_EQ(0.5f, deck.FindMomentum());
  EXPECT_EQ(0, deck.GetCursor());
  EXPECT_FLOAT_EQ(1.0f, deck.GetMomentumFactor());
  EXPECT_EQ("  16.6780", FormatResText(6308, static_cast<double>(33.356f * 0.5f * deck.GetMomentumFactor())));
  deck.SetNewMomentum(33.356f / (33.356f * deck.GetMomentumFactor()));
  std::vector<std::string> expected = {
      "Changing field of *QUAD*  /Q0  / from   3.0000 to   3.0000 kG",
      "1.100111 0.1 0.2 0.3 0.4 0.5 0.6 1. /B/ ;",
      "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG",
      "Changing field of *BEND*  /    / from  12.0000 to  24.0000 kG",
  };
  std::vector<std::string> reports = RunAll(deck, 3);
  ASSERT_EQ(6u, reports.size());
  EXPECT_EQ(expected[0], reports[0]);
  EXPECT_EQ(expected[1], reports[1]);
  EXPECT_EQ(expected[2], reports[2]);
  EXPECT_EQ(expected[3], reports[3]);
  // The bend in angle mode and the electrostatic quadrupole are passed over.
  EXPECT_EQ("Changing field of *SEXT*  /SX  / from   2.0000 to   4.0000 kG", reports[4]);
  EXPECT_EQ("Changing field of *SOLO*  /SO  / from  -1.5000 to  -3.0000 kG", reports[5]);
  EXPECT_EQ("5. 0.2 20. 5. /Q1/ ;", deck.GetLine(5));
  EXPECT_EQ("4. 1. 24. 0.5 ;", deck.GetLine(6));
  EXPECT_EQ("4. 1.0 30.0 0.0 /BA/ ;", deck.GetLine(8));
  EXPECT_EQ("5. 0.2 4 5 /QE/ ;", deck.GetLine(11));
  // The update card of the fit sequence ends the scaling.
  EXPECT_EQ("5. 0.2 10.0 5.0 /QF/ ;", deck.GetLine(17));
}

TEST(InputDeckBrho, UnitsCardAndZeroMomentum) {
  TempFile withUnits("deck_units.dat", "/t/\n 0\n15. 11. /MEV/ 0.001 ;\n1. 0 0 0 0 0 0 500. ;\nSENTINEL\n");
  InputDeck deck(withUnits.path());
  EXPECT_FLOAT_EQ(500.0f, deck.FindMomentum());
  EXPECT_FLOAT_EQ(0.001f, deck.GetMomentumFactor());

  TempFile after("deck_unitsafter.dat", "/t/\n 0\n1. 0 0 0 0 0 0 5. ;\n15. 11. /MEV/ 0.001 ;\nSENTINEL\n");
  InputDeck late(after.path());
  EXPECT_FLOAT_EQ(5.0f, late.FindMomentum());
  EXPECT_FLOAT_EQ(1.0f, late.GetMomentumFactor());

  TempFile zero("deck_zero.dat", "/t/\n 0\n1. 0 0 0 0 0 0 0. /B/ ;\n5. .2 3 4 /Q/ ;\nSENTINEL\n");
  InputDeck z(zero.path());
  EXPECT_FLOAT_EQ(0.0f, z.FindMomentum());
  z.SetNewMomentum(2.0f);
  std::vector<std::string> reports = RunAll(z, 3);
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ(std::string(ResText(6322)) + "1. 0 0 0 0 0 0 0. /B/ ;", reports[0]);
  EXPECT_EQ("5. .2 3 4 /Q/ ;", z.GetLine(3));
}

// Only a magnet card whose every field was read is scaled: a card with
// fewer fields (the rest on the next line, or missing) or with one value
// more than its shape would lose what the rebuild does not hold. Such a
// card ends the scaling; it and every later card stay as they were.
TEST(InputDeckBrho, OnlyCardsReadWholeAreScaled) {
  struct Case {
    const char* card;
    const char* why;
  } cases[] = {
      {"5. 0.2 10.0 ;", "three fields"},
      {"5. 0.2 10.0 5.0", "four fields, the card goes on below"},
      {"4. 1.0 12.0\n 0.5 /BA/ ;", "a bend over two lines"},
      {"18. .1 2. ;", "a sextupole with three fields"},
      {"19. 1. -1.5", "a solenoid with three fields"},
      {"5. 0.2 10.0 5.0 6.0 /QX/ ;", "one value more than the shape"},
      {"19. 1. -1.5 2.5 /SX/ ;", "a solenoid with a value more"},
      {"5. 0.2 10.0 5.0 /QX/\n ;", "its semicolon on the next line"},
  };
  for (const Case& c : cases) {
    const std::string head = "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 3.0 5.0 /Q0/ ;\n";
    const std::string tail = "\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_brho_shape.dat", head + c.card + tail);
    InputDeck deck(file.path());
    ScaleToDoubleMomentum(deck);
    std::vector<std::string> reports = RunAll(deck, 3);
    ASSERT_EQ(2u, reports.size()) << c.why;
    EXPECT_EQ("5. 0.2 6. 5. /Q0/ ;", deck.GetLine(3)) << c.why;
    const std::vector<std::string> cardLines = textfile::SplitLines(c.card);
    for (size_t i = 0; i < cardLines.size(); ++i)
      EXPECT_EQ(cardLines[i], deck.GetLine(4 + static_cast<int32_t>(i))) << c.why;
    EXPECT_EQ("5. 0.2 10.0 5.0 /Q1/ ;", deck.GetLine(4 + static_cast<int32_t>(cardLines.size()))) << c.why;
  }
}

// A card whose semicolon stands on the next line is never closed on its
// first line by a rebuild: the lone ';' left below would be a stray card
// that neither the keyword editor nor the engine reads.
TEST(InputDeckChanges, CardsOverTwoLinesAreLeftWhole) {
  const std::string content =
      "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/\n;3. 1.5 /D1/ ;\n5. 0.2 10.0 5.0 /Q1/\n ;\n"
      "SENTINEL\nSENTINEL\n";
  const std::vector<std::string> asRead = textfile::SplitLines(content);
  const std::string notChanged = ResText(6330);
  EXPECT_EQ("Card over several lines, not changed: ", notChanged);

  TempFile file("deck_two_lines.dat", content);
  InputDeck brho(file.path());
  EXPECT_FLOAT_EQ(0.59f, brho.FindMomentum());
  brho.SetNewMomentum(1.18f);
  EXPECT_EQ(std::vector<std::string>{notChanged + asRead[2]}, RunAll(brho, 3)) << "the scaling ends at the beam card";

  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "Q1", 12.3456)};
  rows.beam = {"x 0.150 cm", "p 1.5 GeV/c"};
  for (int32_t kind : {0, 1}) {
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    std::vector<std::string> reports = RunAll(deck, kind);
    ASSERT_FALSE(reports.empty()) << kind;
    EXPECT_EQ(notChanged + (kind == 0 ? asRead[4] : asRead[2]), reports.back()) << kind;
    for (int32_t i = 0; i < deck.GetLineCount(); ++i) EXPECT_EQ(asRead[static_cast<size_t>(i)], deck.GetLine(i)) << kind;
  }
  for (int32_t i = 0; i < brho.GetLineCount(); ++i) EXPECT_EQ(asRead[static_cast<size_t>(i)], brho.GetLine(i));
}

// A ';' inside a comment ends no card, in either kind of comment; a comment
// ends at its first closing bracket, and a ';' in a label is label text, as
// the readers take them.
TEST(InputDeckChanges, SemicolonsInCommentsEndNoCard) {
  struct Case {
    const char* quad;  // the quad's lines
    bool rebuilt;
  } cases[] = {
      {"5. 0.2 10.0 5.0 /Q1/ <set; later>\n ;\n", false},
      {"5. 0.2 10.0 5.0 /Q1/ (set; later)\n ;\n", false},
      {"5. 0.2 10.0 5.0 /Q1/ <no end;\n ;\n", false},
      {"5. 0.2 10.0 5.0 /Q1/ (a(b) ;\n", true},
      {"5. 0.2 10.0 5.0 /Q;1/ ;\n", true},  // nor does a ';' in a label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quad);
    Rows rows;
    rows.quads = {QuadRow("*QUAD*", "Q1", 12.3456)};
    const std::string content = std::string("/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n") + c.quad +
                                "SENTINEL\nSENTINEL\n";
    const std::vector<std::string> asRead = textfile::SplitLines(content);
    TempFile file("deck_comment_semicolon.dat", content);
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    std::vector<std::string> reports = RunAll(deck, 0);
    ASSERT_FALSE(reports.empty());
    if (c.rebuilt) {
      const std::string label = asRead[3].find("Q;1") != std::string::npos ? "/Q;1/" : "/Q1/";
      EXPECT_EQ("5. 0.2 12.3456 5. " + label + " ;", deck.GetLine(3));
    } else {
      EXPECT_EQ(ResText(6330) + asRead[3], reports.back());
      for (int32_t i = 0; i < deck.GetLineCount(); ++i) EXPECT_EQ(asRead[static_cast<size_t>(i)], deck.GetLine(i));
    }
  }
}

// A card begun behind another's ';' on its line goes on over the next line:
// rebuilt, the line would close the first card and cut the second apart.
TEST(InputDeckChanges, LineHoldingMoreThanItsCardIsLeftWhole) {
  const std::string content =
      "/t/\n 0\n1. .3 .4 .5 .6 .7 .8 0.5 /BM/ ;\n5. 0.2 10.0 5.0 /Q1/ ;3\n 1.5 /D1/ ;\n"
      "14. 0 0 0 0 0 0.5 1. ;1\n 2. 0 0 0 0 0 0.5 ;\n5. 0.2 10.0 5.0 /Q2/ ; (kept) (whole)\nSENTINEL\n";
  const std::vector<std::string> asRead = textfile::SplitLines(content);
  const std::string notChanged = ResText(6332);
  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "Q1", 12.5), QuadRow("*QUAD*", "Q2", 7.5)};
  rows.beam = {"R16 1.250"};
  for (int32_t kind : {0, 1, 3}) {
    SCOPED_TRACE(kind);
    TempFile file("deck_more_cards.dat", content);
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    if (kind == 3) ScaleToDoubleMomentum(deck);
    const std::vector<std::string> reports = RunAll(deck, kind);
    const std::string& kept = kind == 1 ? asRead[5] : asRead[3];
    EXPECT_NE(std::find(reports.begin(), reports.end(), notChanged + kept), reports.end());
    for (int32_t i : {3, 4, 5, 6}) EXPECT_EQ(asRead[static_cast<size_t>(i)], deck.GetLine(i)) << "line " << i;
  }
  // Comments alone behind the card are no card: that line is rebuilt.
  TempFile file("deck_more_cards.dat", content);
  InputDeck element(file.path());
  EXPECT_EQ(1, element.ChangeElementValue(5, 0.2f, 9.0f, 5.0f, "Q2"));
  EXPECT_EQ("5. 0.2 9. 5. /Q2/ ;", element.GetLine(7));
}

TEST(InputDeckChanges, UnknownKindAndOverlongCard) {
  std::string card = "12.";
  for (int i = 0; i < 15; ++i) card += " -1E-5";
  card += " ;";
  ASSERT_LE(card.size(), 132u);
  TempFile file("deck_long.dat", "/t/\n 0\n" + card + "\nSENTINEL\n");
  Rows rows;
  rows.beam = {"r12 -0.12345"};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::string report = "old";
  EXPECT_EQ(0, deck.ApplyNextChange(4, &report));
  EXPECT_EQ(0, deck.ApplyNextChange(-1, &report));
  std::vector<std::string> reports = RunAll(deck, 1);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ(std::string(ResText(6321)) + card, reports[1]);
  EXPECT_EQ(card, deck.GetLine(2));
}

// --- the dialogue of the commands ---------------------------------------------

struct FakeConsole : DeckChangeConsole {
  char answer = 'Y';
  std::vector<std::string> lines;
  int32_t paused = 0;
  void AppendLine(const char* text) override { lines.push_back(text); }
  char WaitForAnswer() override { return answer; }
  void Pause(int32_t ms) override { paused += ms; }
};

TEST(DeckChangeDialogue, WritesOnlyOnYes) {
  const std::string content = "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n  5.  0.2 10.0 5.0 /Q1/ ; (kept out)\nSENTINEL\n";
  struct Case {
    char answer;
    bool written;
  } cases[] = {{'Y', true}, {'y', true}, {'N', false}, {'n', false}, {' ', false}, {0, false}};
  for (const auto& c : cases) {
    TempFile file("deck_dialogue.dat", content);
    InputDeck deck(file.path());
    ScaleToDoubleMomentum(deck);
    FakeConsole console;
    console.answer = c.answer;
    EXPECT_EQ(c.written, ListAskAndWrite(deck, 3, console, "+")) << int(c.answer);
    std::vector<std::string> expected = {"1. 0. 0. 0. 0. 0. 0. 1. /B/ ;",
                                         "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG",
                                         "Updating FOR001.DAT [Y/N] ?"};
    if (c.written) expected.insert(expected.end(), {"+", "Writing new FOR001.DAT"});
    EXPECT_EQ(expected, console.lines);
    EXPECT_EQ(c.written ? 1000 : 0, console.paused);
    std::string onDisk = ReadBytes(file.path());
    if (c.written)
      EXPECT_EQ("/t/\r\n 0\r\n1. 0. 0. 0. 0. 0. 0. 1. /B/ ;\r\n5. 0.2 20. 5. /Q1/ ;\r\nSENTINEL\r\n", onDisk);
    else
      EXPECT_EQ(content, onDisk);
  }
}

TEST(DeckChangeDialogue, UnreadableDeckIsNeverWritten) {
  TempFile missing("deck_dialogue_missing.dat");
  InputDeck deck(missing.path());
  FakeConsole console;
  EXPECT_FALSE(ListAskAndWrite(deck, 3, console, " "));
  ASSERT_EQ(4u, console.lines.size());
  EXPECT_EQ(0u, console.lines[2].find("FOR001.DAT not written: ")) << console.lines[2];
  EXPECT_EQ("Press any key to close this window.", console.lines[3]);
  EXPECT_EQ("<missing>", ReadBytes(missing.path()));
}

// The deck of the dialogue tests, its scaled form, and another program's
// save of it (a new title, as the keyword editor writes it).
const char kAskedDeck[] = "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n";
const char kScaledDeck[] = "/t/\r\n 0\r\n1. 0. 0. 0. 0. 0. 0. 1. /B/ ;\r\n5. 0.2 20. 5. /Q1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kOtherSave[] = "/A new title/\r\n 0\r\n1. 0.0 0.0 0.0 0.0 0.0 0.0 0.5 /B/ ;\r\n"
                          "5. 0.2 10.0 5.0 /Q1/ ;\r\nSENTINEL\r\nSENTINEL\r\n";

void MakeReadOnly(const std::string& path, bool readOnly) {
  namespace fs = std::filesystem;
  fs::permissions(path, readOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                 : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
}

// A console whose answers come one by one; before an answer it may act as
// another program would meanwhile.
struct ScriptedConsole : DeckChangeConsole {
  std::deque<char> answers;
  std::function<void(size_t wait)> meanwhile;
  std::vector<std::string> lines;
  size_t waits = 0;
  int32_t paused = 0;
  void AppendLine(const char* text) override { lines.push_back(text); }
  char WaitForAnswer() override {
    if (meanwhile) meanwhile(waits);
    ++waits;
    if (answers.empty()) return 0;
    char a = answers.front();
    answers.pop_front();
    return a;
  }
  void Pause(int32_t ms) override { paused += ms; }
};

// The keyword editor saves a new title while "Updating FOR001.DAT [Y/N] ?"
// waits: the framework asks before it overwrites that save, and anything
// but Y keeps it.
TEST(DeckChangeDialogue, AnotherProgramsSaveIsOverwrittenOnlyWhenAsked) {
  const std::string changed = ResText(6324), question = ResText(6331);
  EXPECT_EQ("FOR001.DAT was changed by another program since it was read.", changed);
  EXPECT_EQ("Overwrite it [Y/N] ?", question);
  struct Case {
    char second;
    bool removed;  // the other program removed the deck instead
    bool written;
  } cases[] = {{'Y', false, true}, {'y', false, true}, {'N', false, false},
               {0, false, false},  {'Y', true, true},  {'n', true, false}};
  for (const Case& c : cases) {
    TempFile file("deck_two_writers.dat", kAskedDeck);
    InputDeck deck(file.path());
    ScaleToDoubleMomentum(deck);
    ScriptedConsole console;
    console.answers = {'y', c.second};
    console.meanwhile = [&](size_t wait) {
      if (wait != 0) return;
      if (c.removed)
        std::remove(file.path().c_str());
      else
        ASSERT_TRUE(textfile::WriteReplacing(file.path(), kOtherSave));
    };
    EXPECT_EQ(c.written, ListAskAndWrite(deck, 3, console, " ")) << c.second;
    ASSERT_EQ(2u, console.waits);
    std::vector<std::string> expected = {"1. 0. 0. 0. 0. 0. 0. 1. /B/ ;",
                                         "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG",
                                         "Updating FOR001.DAT [Y/N] ?", " ", changed, question, " ",
                                         c.written ? "Writing new FOR001.DAT"
                                                   : "FOR001.DAT not written: the other program's deck is kept."};
    EXPECT_EQ(expected, console.lines) << c.second;
    EXPECT_EQ(1000, console.paused);
    EXPECT_EQ(c.written ? kScaledDeck : c.removed ? "<missing>" : kOtherSave, ReadBytes(file.path())) << c.second;
  }

  // The deck as it was read: one question only.
  TempFile file("deck_one_writer.dat", kAskedDeck);
  InputDeck deck(file.path());
  ScaleToDoubleMomentum(deck);
  ScriptedConsole console;
  console.answers = {'Y'};
  EXPECT_TRUE(ListAskAndWrite(deck, 3, console, " "));
  EXPECT_EQ(1u, console.waits);
  EXPECT_EQ(kScaledDeck, ReadBytes(file.path()));
}

// A deck that cannot be written: the reason stays on the screen until a key
// is pressed, and the deck is left as it was, read-only.
TEST(DeckChangeDialogue, ReadOnlyDeckIsRefusedAndTheReasonWaitsForAKey) {
  TempFile file("deck_read_only.dat", kAskedDeck);
  InputDeck deck(file.path());
  ScaleToDoubleMomentum(deck);
  MakeReadOnly(file.path(), true);
  ScriptedConsole console;
  console.answers = {'Y', 'x'};
  const bool written = ListAskAndWrite(deck, 3, console, " ");
  const bool stillReadOnly = textfile::IsReadOnly(file.path());
  MakeReadOnly(file.path(), false);
  EXPECT_FALSE(written);
  EXPECT_TRUE(stillReadOnly);
  EXPECT_EQ(kAskedDeck, ReadBytes(file.path()));
  ASSERT_EQ(6u, console.lines.size());
  EXPECT_EQ("FOR001.DAT not written: " + file.path() + " is read-only", console.lines[4]);
  EXPECT_EQ("Press any key to close this window.", console.lines[5]);
  EXPECT_EQ(2u, console.waits) << "the second wait is for the key";
  EXPECT_EQ(0, console.paused) << "no pause that closes by itself";
}

// The plot's element dialog writes at once; the same two checks hold.
TEST(DeckChangeDialogue, ElementFieldChange) {
  const char deckText[] = "/t/\n 0\n5. 0.25 12.5 3.0 /QA/ ;\nSENTINEL\nSENTINEL\n";
  const char changed[] = "/t/\r\n 0\r\n5. 0.25 9.5 3. /QA/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
  enum Other { Nothing, Saves, ReadOnly };
  struct Case {
    Other other;
    bool overwrite;
    FieldChange result;
    bool asked;
  } cases[] = {{Nothing, false, FieldChange::Written, false},
               {Saves, false, FieldChange::Kept, true},
               {Saves, true, FieldChange::Written, true},
               {ReadOnly, true, FieldChange::NotWritten, false}};
  for (const Case& c : cases) {
    TempFile file("deck_element_field.dat", deckText);
    InputDeck deck(file.path());
    if (c.other == Saves) {
      ASSERT_TRUE(textfile::WriteReplacing(file.path(), kOtherSave));
    } else if (c.other == ReadOnly) {
      MakeReadOnly(file.path(), true);
    }
    bool asked = false;
    std::string error;
    const FieldChange result = ChangeFieldAndWrite(deck, 5, 0.25f, 9.5f, 3.0f, "QA", [&] {
      asked = true;
      return c.overwrite;
    }, &error);
    MakeReadOnly(file.path(), false);
    EXPECT_EQ(c.result, result) << c.other;
    EXPECT_EQ(c.asked, asked) << c.other;
    const std::string onDisk = ReadBytes(file.path());
    const char* expected = c.result == FieldChange::Written ? changed : c.result == FieldChange::Kept ? kOtherSave : deckText;
    EXPECT_EQ(expected, onDisk) << c.other;
    if (c.result == FieldChange::NotWritten) {
      EXPECT_EQ(file.path() + " is read-only", error);
    }
  }
  TempFile file("deck_element_none.dat", deckText);
  InputDeck deck(file.path());
  EXPECT_EQ(FieldChange::NoCard, ChangeFieldAndWrite(deck, 5, 0.25f, 9.5f, 4.0f, "QA", nullptr, nullptr));
  EXPECT_EQ(deckText, ReadBytes(file.path()));
}

TEST(DeckChangeDialogue, BrhoArithmetic) {
  EXPECT_EQ("  16.6780", FormatResText(6308, static_cast<double>(BrhoOfMomentum(0.5f, 1.0f))));
  float p = 0.0f;
  ASSERT_TRUE(MomentumOfBrhoText(" 33.356 ", 1.0f, &p));
  EXPECT_FLOAT_EQ(1.0f, p);
  ASSERT_TRUE(MomentumOfBrhoText("33.356", 0.001f, &p));
  EXPECT_FLOAT_EQ(1000.0f, p);
  for (const char* text : {"", "abc", "12 kGm", "0", "-0.0", "1e39", "nan", "inf"}) {
    p = 7.0f;
    EXPECT_FALSE(MomentumOfBrhoText(text, 1.0f, &p)) << text;
    EXPECT_FLOAT_EQ(7.0f, p);
  }
  EXPECT_FALSE(MomentumOfBrhoText("10", 0.0f, &p));
}

}  // namespace
