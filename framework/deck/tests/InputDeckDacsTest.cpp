// The deck side of the device commands: which cards Get DACs reads, how a
// DAC value rebuilds a card, and FOR022.DAT's settings and widths put into
// quadrupole and profile-monitor cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "InputDeck.h"
#include "ProfileMonitorData.h"

namespace {

// One fixed-column calibration record without saturation: the field is
// linear in the DAC value, fullScaleField at fullScaleDac.
std::string CalLine(const char* label, int length, int aperture, const char* fullScaleField,
                    const char* fullScaleDac) {
  char line[96];
  std::snprintf(line, sizeof line, " CAL1  %-4s  %4d  %4d%7s%7s%7s%7s%7s%7s%7s", label, length, aperture, "0.0",
                fullScaleField, "0.0", "0.0", "1000.0", "200.0", fullScaleDac);
  return line;
}

struct Found {
  int32_t type;
  float length, field, aperture;
  std::string label;
};

class InputDeckDacsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // DAC 800: QA gives 4.567 kG, the bends of 2 m at 3.0 give 4.0 kG.
    quads.Write(fixtures::WithCrLf(CalLine("QA", 0, 0, "4.567", "800.0") + "\n" +
                                   CalLine("%%%%", 300, 40, "10.0", "2000.0") + "\n"));
    bends.Write(fixtures::WithCrLf(CalLine("%%%%", 2000, 30, "10.0", "2000.0") + "\n"));
  }
  void Deck(const std::string& text) { deckFile.Write(fixtures::WithCrLf(text)); }
  std::vector<Found> AllFound(InputDeck& deck, int32_t mask, int32_t* last = nullptr, int32_t* message = nullptr) {
    std::vector<Found> found;
    Found f{};
    int32_t result, id = 0;
    while ((result = deck.NextDacElement(mask, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id)) == 1)
      found.push_back(f);
    if (last) *last = result;
    if (message) *message = id;
    return found;
  }

  fixtures::TempFile quads{"QUADS.CAL"};
  fixtures::TempFile bends{"BENDS.CAL"};
  fixtures::TempFile deckFile{"DACDECK.DAT"};
};

TEST_F(InputDeckDacsTest, CardsAreChosenByTheMask) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.3 1. 4. /Q1/ ;\n18. 0.2 1. 4. /S1/ ;\n19. 1. 2. /SO/ ;\n"
       "16. 5. 3.0 ;\n4. 2.0 12.0 0.5 /B1/ ;\n21. 1. 0.5 /W1/ ;\n13. 48. ;\n4. 1. 10. 0. /B2/ ;\n"
       "13. 47. ;\n4. 1. 10. 0. /B3/ ;\n5. 0.3 1. 4. /*Q9/ ;\n5. 0.3 1. 4. ;\nSENTINEL\n5. 0.3 1. 4. /Q8/ ;\n");
  const struct {
    int32_t mask;
    std::vector<std::string> labels;
  } cases[] = {
      {1, {"Q1", "    "}},
      {2, {"S1"}},
      {4, {"SO"}},
      {8, {"B1", "B3"}},  // after '13. 48.' bends carry angles
      {16, {"W1"}},
      {9, {"Q1", "B1", "B3", "    "}},
      {31, {"Q1", "S1", "SO", "B1", "W1", "B3", "    "}},
  };
  for (const auto& c : cases) {
    InputDeck deck(deckFile.path());
    std::vector<std::string> labels;
    for (const Found& f : AllFound(deck, c.mask)) labels.push_back(f.label);
    EXPECT_EQ(labels, c.labels) << "mask " << c.mask;
  }
  InputDeck deck(deckFile.path());
  const std::vector<Found> found = AllFound(deck, 31);
  ASSERT_EQ(found.size(), 7u);
  EXPECT_EQ(found[2].aperture, 10.0f) << "no '16. 5.' before it: the default half aperture";
  EXPECT_EQ(found[3].type, 4);
  EXPECT_EQ(found[3].length, 2.0f);
  EXPECT_EQ(found[3].aperture, 3.0f);
  EXPECT_EQ(found[0].aperture, 4.0f) << "quadrupoles bring their own";
}

TEST_F(InputDeckDacsTest, DacValueRebuildsTheCardWithoutVaryDigits) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n  5.01 0.5 10. 5. /QA/ ; (tuned)\n16. 5. 3.0 ;\n4. 2.0 12.0 0.5 /BA/ ;\n"
       "19. 0.8 3. /QZ/ ;\nSENTINEL\n");
  InputDeck deck(deckFile.path());
  Found f{};
  int32_t id = 0;
  float field = 0.0f;
  ASSERT_EQ(deck.NextDacElement(13, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 1);
  ASSERT_EQ(deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field), 1);
  EXPECT_NEAR(field, 4.567f, 1e-4);
  EXPECT_EQ(deck.GetLine(3), "5. 0.5 4.567 5. /QA/ ; (tuned)") << "what stood behind the card stays";

  ASSERT_EQ(deck.NextDacElement(13, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 1);
  ASSERT_EQ(f.label, "BA");
  ASSERT_EQ(deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field), 1);
  EXPECT_EQ(deck.GetLine(5), "4. 2. 4. 0.5 /BA/ ;") << "the field index stays";

  ASSERT_EQ(deck.NextDacElement(13, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 1);
  EXPECT_EQ(f.label, "QZ");
  EXPECT_EQ(deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field), 0)
      << "no record of QUADS.CAL for it";
  EXPECT_EQ(deck.GetLine(6), "19. 0.8 3. /QZ/ ;");
  EXPECT_EQ(deck.NextDacElement(13, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 0);
}

TEST_F(InputDeckDacsTest, DacValueKeepsTheCardsOwnLabel) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5.01 0.5 10. 5. 'QA' ;\nSENTINEL\n");
  InputDeck deck(deckFile.path());
  Found f{};
  int32_t id = 0;
  float field = 0.0f;
  ASSERT_EQ(deck.NextDacElement(1, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 1);
  EXPECT_EQ(f.label, "QA") << "the name between the quotes finds its record";
  ASSERT_EQ(deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field), 1);
  EXPECT_EQ(deck.GetLine(3), "5. 0.5 4.567 5. 'QA' ;");
}

TEST_F(InputDeckDacsTest, UnlabelledCardIsWrittenWithFourBlanks) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.3 1. 4. ;\nSENTINEL\n");  // the generic record: 0.3 m, 4.0
  InputDeck deck(deckFile.path());
  Found f{};
  int32_t id = 0;
  float field = 0.0f;
  ASSERT_EQ(deck.NextDacElement(1, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id), 1);
  EXPECT_EQ(f.label, "    ");
  ASSERT_EQ(deck.SetElementFromDac(f.type, f.length, 1000, f.aperture, f.label, &field), 1);
  EXPECT_EQ(deck.GetLine(3), "5. 0.3 5. 4. /    / ;");
}

TEST_F(InputDeckDacsTest, MissingCalibrationFileStopsOnlyWhenItIsNeeded) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.3 1. 4. /Q1/ ;\n4. 1. 1. 0. /B1/ ;\nSENTINEL\n");
  bends.Write("");
  {
    InputDeck deck(deckFile.path());
    int32_t last = 0, message = 0;
    EXPECT_EQ(AllFound(deck, 1, &last, &message).size(), 1u);
    EXPECT_EQ(last, 0);
  }
  InputDeck deck(deckFile.path());
  int32_t last = 0, message = 0;
  EXPECT_TRUE(AllFound(deck, 9, &last, &message).empty());
  EXPECT_EQ(last, -1);
  EXPECT_EQ(message, 6005);
  quads.Write("");
  InputDeck again(deckFile.path());
  AllFound(again, 2, &last, &message);
  EXPECT_EQ(message, 6004);
}

ProfileMonitorData Data() {
  ProfileMonitorData data;
  return data;
}

void Put(ProfileMonitorData::List& list, std::vector<double> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    list.value[i] = values[i];
    list.defined[i] = true;
  }
}

TEST_F(InputDeckDacsTest, GaussFieldsAndWidthsGoIntoTheCards) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5.01 0.3 1. 4. /Q1/ ;\n5. 0.3 1. 4. ;\n5. 0.3 1. 4. /Q3/ ;\n"
       "10. 1. 1. 2.5 0.1 /M1/ ;\n-10. 3. 3. 2.0 0.2 /M2/ ;\n10. 1. 2. 2.0 0.2 /R1/ ;\n"
       "10. 1. 1. 2.5 0.1 /M3/ ;\n5. 0.3 1. 4. /Q5/ ;\nSENTINEL\n5. 0.3 1. 4. /Q4/ ;\n");
  ProfileMonitorData data = Data();
  Put(data.quads, {567.0, 1234.5});  // the third entry is not defined
  Put(data.horizontal, {0.0});
  Put(data.vertical, {-1.5});
  InputDeck deck(deckFile.path());
  std::string quads, widths;
  EXPECT_EQ(deck.InsertGaussFields(data, &quads, &widths), 1);
  EXPECT_EQ(deck.GetLine(3), "5.01 0.3 0.567 4. /Q1/ ;");
  EXPECT_EQ(deck.GetLine(4), "5. 0.3 1. 4. ;") << "five fields: not the card's shape";
  EXPECT_EQ(deck.GetLine(5), "5. 0.3 1.2345 4. /Q3/ ;");
  EXPECT_EQ(deck.GetLine(10), "5. 0.3 1. 4. /Q5/ ;") << "no entry for it: unchanged";
  EXPECT_EQ(deck.GetLine(6), "10. 1. 1. 0. 999.9000 /M1/ ;");
  EXPECT_EQ(deck.GetLine(7), "-10. 3. 3. 1.5 999.9000 /M2/ ;");
  EXPECT_EQ(deck.GetLine(8), "10. 1. 2. 2.0 0.2 /R1/ ;") << "no profile monitor";
  EXPECT_EQ(deck.GetLine(9), "10. 1. 1. 2.5 0.1 /M3/ ;") << "its width is not defined";
  EXPECT_EQ(deck.GetLine(12), "5. 0.3 1. 4. /Q4/ ;") << "after the beam line";
  EXPECT_EQ(quads, "Q1  =  0.5670 kG  Q3  =  1.2345 kG  ");
  EXPECT_EQ(widths, "M1  =  0.0 mm  M2  =  1.5 mm  ");
}

TEST_F(InputDeckDacsTest, ProfileMonitorsByTheWholePartsOfTheirIndices) {
  // Indices far beyond 32 bits are no profile monitor and take no width;
  // 1.7 and 3.9 count by their whole-number parts.
  Deck("/t/\n 0\n15. 1. /MM/ ;\n10. 3e38 1. 2.5 0.1 /BG/ ;\n10. 1. -3e38 2.5 0.1 /BH/ ;\n"
       "10. 1.7 1.2 2.5 0.1 /M1/ ;\n10. 3.9 3. 2.0 0.2 /M2/ ;\nSENTINEL\n");
  ProfileMonitorData data = Data();
  Put(data.horizontal, {4.0, 9.0});
  Put(data.vertical, {6.0});
  InputDeck deck(deckFile.path());
  std::string quads, widths;
  ASSERT_EQ(deck.InsertGaussFields(data, &quads, &widths), 1);
  EXPECT_EQ(deck.GetLine(3), "10. 3e38 1. 2.5 0.1 /BG/ ;");
  EXPECT_EQ(deck.GetLine(4), "10. 1. -3e38 2.5 0.1 /BH/ ;");
  EXPECT_EQ(deck.GetLine(5), "10. 1.7 1.2 4. 0.1 /M1/ ;");
  EXPECT_EQ(deck.GetLine(6), "10. 3.9 3. 6. 0.2 /M2/ ;");
  EXPECT_EQ(widths, "M1  =  4.0 mm  M2  =  6.0 mm  ");
}

TEST_F(InputDeckDacsTest, DacSettingsGoOnlyToCardsWithACalibration) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.5 10. 5. /QB/ ;\n5. 0.5 10. 5. /QA/ ;\n-10. 3. 3. 2.0 0.2 /M2/ ;\n"
       "10. 1. 1. 2.5 0.1 /M1/ ;\n");  // no SENTINEL
  ProfileMonitorData data = Data();
  Put(data.quads, {800});
  Put(data.horizontal, {0});
  Put(data.vertical, {25});
  InputDeck deck(deckFile.path());
  std::string quads, widths;
  int32_t message = 0;
  EXPECT_EQ(deck.InsertFxyDacs(data, &quads, &widths, &message), 0) << "the deck ended before SEN";
  EXPECT_EQ(message, 0);
  EXPECT_EQ(deck.GetLine(3), "5. 0.5 10. 5. /QB/ ;") << "no record: takes no entry";
  EXPECT_EQ(deck.GetLine(4), "5. 0.5 4.567 5. /QA/ ;");
  EXPECT_EQ(deck.GetLine(5), "-10. 3. 3. 2.5 0.2 /M2/ ;");
  EXPECT_EQ(deck.GetLine(6), "10. 1. 1. 0. 1000. /M1/ ;");

  quads.clear();
  this->quads.Write("");
  InputDeck empty(deckFile.path());
  EXPECT_EQ(empty.InsertFxyDacs(data, &quads, &widths, &message), 0);
  EXPECT_EQ(message, 6004);
  EXPECT_EQ(empty.GetLine(4), "5. 0.5 10. 5. /QA/ ;");
}

// A setting beyond its record's full scale is none that the supply can
// have: the card keeps its field, and the refusal is listed, as Get DACs
// says it of a value read.
TEST_F(InputDeckDacsTest, DacSettingsBeyondTheFullScaleAreNotTaken) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.5 10. 5. /QA/ ;\n5. 0.3 1. 4. /Q2/ ;\n5. 0.3 1. 4. /Q3/ ;\n5. 0.3 1. 4. /Q4/ ;\n"
       "SENTINEL\n");
  ProfileMonitorData data = Data();
  Put(data.quads, {801, 2147483647.0, -2147483648.0, -2000});
  InputDeck deck(deckFile.path());
  std::string quads, widths, notTaken;
  int32_t message = 0;
  EXPECT_EQ(deck.InsertFxyDacs(data, &quads, &widths, &message, &notTaken), 1);
  EXPECT_EQ(deck.GetLine(3), "5. 0.5 10. 5. /QA/ ;");
  EXPECT_EQ(deck.GetLine(4), "5. 0.3 1. 4. /Q2/ ;");
  EXPECT_EQ(deck.GetLine(5), "5. 0.3 1. 4. /Q3/ ;");
  EXPECT_EQ(quads, "Q4  =-10.0000 kG  ") << "the full scale itself is a setting";
  EXPECT_EQ(notTaken,
            "QA   not taken (801 outside calibration -800 to 800)\r\n"
            "Q2   not taken (2147483647 outside calibration -2000 to 2000)\r\n"
            "Q3   not taken (-2147483648 outside calibration -2000 to 2000)\r\n");
}

// A field of FOR022.DAT that no setting of its magnet's record gives (a
// magnet without one: of the default record) is no field the magnet can
// have: the card keeps its own, and the refusal is listed.
TEST_F(InputDeckDacsTest, GaussFieldsBeyondTheCalibrationAreNotTaken) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5. 0.5 10. 5. /QA/ ;\n5. 0.3 1. 4. /Q2/ ;\n5. 0.5 10. 5. /QA/ ;\n5. 0.3 1. 4. /Q3/ ;\n"
       "SENTINEL\n");
  ProfileMonitorData data = Data();
  Put(data.quads, {5000.0, -3.4e38, -4567.0, 9000.0});
  InputDeck deck(deckFile.path());
  std::string quads, widths, notTaken;
  EXPECT_EQ(deck.InsertGaussFields(data, &quads, &widths, &notTaken), 1);
  EXPECT_EQ(deck.GetLine(3), "5. 0.5 10. 5. /QA/ ;");
  EXPECT_EQ(deck.GetLine(4), "5. 0.3 1. 4. /Q2/ ;");
  EXPECT_EQ(deck.GetLine(5), "5. 0.5 -4.567 5. /QA/ ;") << "the curve's end itself is a field of it";
  EXPECT_EQ(deck.GetLine(6), "5. 0.3 9. 4. /Q3/ ;") << "within the generic record's reach";
  EXPECT_EQ(quads, "QA  = -4.5670 kG  Q3  =  9.0000 kG  ");
  EXPECT_EQ(notTaken,
            "QA   not taken (5 kG beyond calibration -4.567 to 4.567 kG)\r\n"
            "Q2   not taken (-3.4e+35 kG beyond calibration -10 to 10 kG)\r\n");

  // A magnet that no record of the file covers has the default record's
  // reach: no supply gives more than its largest setting in kG.
  quads.clear();
  notTaken.clear();
  this->quads.Write("");
  InputDeck none(deckFile.path());
  EXPECT_EQ(none.InsertGaussFields(data, &quads, &widths, &notTaken), 1);
  EXPECT_EQ(none.GetLine(3), "5. 0.5 5. 5. /QA/ ;");
  EXPECT_EQ(none.GetLine(4), "5. 0.3 1. 4. /Q2/ ;");
  EXPECT_EQ(notTaken, "Q2   not taken (-3.4e+35 kG beyond calibration -2.14748e+06 to 2.14748e+06 kG)\r\n");
}

// The fields of FOR022.DAT and of the calibration are kG; each card is read
// in the units in force at it (a tesla card gets a tenth, a card before the
// units card its kG), and the records are matched by the magnet's length
// and half-aperture in the calibration's millimetres, whatever the deck's
// units. An electrostatic quadrupole holds an electric field: its entry is
// taken, its card kept, and the console says so.
TEST_F(InputDeckDacsTest, FieldsAndWidthsGoIntoEachCardInItsUnits) {
  // The generic record: 0.3 m, 4 mm; in cm and tesla.
  Deck("/t/\n 0\n5. 0.3 1. 0.4 ;\n5. 0.5 10. 5. /QA/ ;\n15. 9. /T/ ;\n15. 8. /CM/ ;\n5. 30. 0.1 0.4 /QG/ ;\n"
       "16. 96. ;\n5. 30. 1. 0.4 /QE/ ;\n16. 95. ;\n10. 1. 1. 0.25 0.1 /M1/ ;\nSENTINEL\n");
  {
    InputDeck deck(deckFile.path());
    Found f{};
    int32_t id = 0;
    std::vector<std::string> labels;
    while (deck.NextDacElement(1, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id) == 1) {
      labels.push_back(f.label);
      float field = 0.0f;
      ASSERT_EQ(1, deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field)) << f.label;
    }
    EXPECT_EQ((std::vector<std::string>{"    ", "QA", "QG"}), labels) << "no supply for the electrostatic one";
    EXPECT_EQ("5. 0.3 4. 0.4 /    / ;", deck.GetLine(2)) << "kG, metres and cm before the units cards";
    EXPECT_EQ("5. 0.5 4.567 5. /QA/ ;", deck.GetLine(3));
    EXPECT_EQ("5. 30. 0.4 0.4 /QG/ ;", deck.GetLine(6)) << "tesla, the length in cm";
    EXPECT_EQ("5. 30. 1. 0.4 /QE/ ;", deck.GetLine(8));
  }
  ProfileMonitorData data = Data();
  Put(data.quads, {1000.0, 2000.0, 3000.0, 4000.0});
  Put(data.horizontal, {3.5});
  InputDeck deck(deckFile.path());
  std::string quads, widths, notTaken;
  ASSERT_EQ(1, deck.InsertGaussFields(data, &quads, &widths, &notTaken));
  EXPECT_EQ("5. 0.5 1. 5. /QA/ ;", deck.GetLine(3)) << "the first labelled quadrupole";
  EXPECT_EQ("5. 30. 0.2 0.4 /QG/ ;", deck.GetLine(6));
  EXPECT_EQ("5. 30. 1. 0.4 /QE/ ;", deck.GetLine(8));
  EXPECT_EQ("10. 1. 1. 0.35 0.1 /M1/ ;", deck.GetLine(10)) << "3.5 mm in cm";
  EXPECT_EQ("QA  =  1.0000 kG  QG  =  2.0000 kG  ", quads);
  EXPECT_EQ("M1  =  3.5 mm  ", widths);
  EXPECT_EQ("QE   not taken (an electrostatic quadrupole: its card holds kV/cm)\r\n", notTaken);
}

TEST_F(InputDeckDacsTest, ReportsBreakTheirLines) {
  std::string text = "/t/\n 0\n15. 1. /MM/ ;\n";
  for (int i = 0; i < 32; ++i) text += "5. 0.3 1. 4. /Q" + std::to_string(i % 10) + "/ ;\n";
  for (int i = 0; i < 7; ++i) text += "10. 1. 1. 2. 0.1 /M" + std::to_string(i) + "/ ;\n";
  Deck(text + "SENTINEL\n");
  ProfileMonitorData data = Data();
  Put(data.quads, std::vector<double>(30, 1000.0));
  Put(data.horizontal, std::vector<double>(30, 1.0));
  InputDeck deck(deckFile.path());
  std::string quads, widths;
  ASSERT_EQ(deck.InsertGaussFields(data, &quads, &widths), 1);
  EXPECT_EQ(deck.GetLine(3 + 30), "5. 0.3 1. 4. /Q0/ ;") << "thirty quadrupoles at most";
  size_t breaks = 0;
  for (size_t at = quads.find("\r\n"); at != std::string::npos; at = quads.find("\r\n", at + 1)) ++breaks;
  EXPECT_EQ(breaks, 7u) << "a line end after every fourth entry";
  EXPECT_EQ(widths.find("\r\n"), 5 * 15u);
  EXPECT_EQ(widths.size(), 7 * 15u + 2);
}

}  // namespace

namespace {

// A card over two lines, one behind another card's ';' and one with a
// comment between its values: each is read from its device and gets the
// field in its place (the type as a whole number, as a rebuilt card has it).
TEST_F(InputDeckDacsTest, EveryCardShapeGetsItsDacField) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n3. 1. /SENS/ ;\n5.01 0.5\n 10. 5. /QA/ ;\n3. 1. ; 5. 0.5 -10. 5. /QA/ ;\n"
       "5. 0.5 (tuned) 10. 5. /QA/ ;\nSENTINEL\n");
  InputDeck deck(deckFile.path());
  Found f{};
  int32_t id = 0;
  std::vector<std::string> labels;
  while (deck.NextDacElement(1, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id) == 1) {
    labels.push_back(f.label);
    EXPECT_EQ(0.5f, f.length);
    EXPECT_EQ(5.0f, f.aperture);
    float field = 0.0f;
    ASSERT_EQ(deck.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field), 1);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"QA", "QA", "QA"})) << "a label holding SEN ends nothing";
  EXPECT_EQ(deck.GetLine(4), "5. 0.5");
  EXPECT_EQ(deck.GetLine(5), " 4.567 5. /QA/ ;");
  EXPECT_EQ(deck.GetLine(6), "3. 1. ; 5. 0.5 4.567 5. /QA/ ;");
  EXPECT_EQ(deck.GetLine(7), "5. 0.5 (tuned) 4.567 5. /QA/ ;");
}

// The n-th labelled quadrupole takes the n-th entry of FOR022.DAT whatever
// its shape: a card over two lines is no reason to hand its entry to the
// next quadrupole.
TEST_F(InputDeckDacsTest, FieldsOfFor022GoToTheirOwnQuadrupoles) {
  Deck("/t/\n 0\n15. 1. /MM/ ;\n5.01 0.3\n 1. 4. /Q1/ ;\n5. 0.3 1. 4. /Q2/ ; 10. 1. 1. 2.5 0.1 /M1/ ;\n"
       "10. 3. 3.\n 2.0 0.2 /M2/ ;\nSENTINEL\n");
  ProfileMonitorData data;
  Put(data.quads, {567.0, 1234.5});
  Put(data.horizontal, {3.5});
  Put(data.vertical, {4.5});
  InputDeck deck(deckFile.path());
  std::string quads, widths;
  EXPECT_EQ(deck.InsertGaussFields(data, &quads, &widths), 1);
  EXPECT_EQ(deck.GetLine(3), "5.01 0.3");
  EXPECT_EQ(deck.GetLine(4), " 0.567 4. /Q1/ ;");
  EXPECT_EQ(deck.GetLine(5), "5. 0.3 1.2345 4. /Q2/ ; 10. 1. 1. 3.5 0.1 /M1/ ;");
  EXPECT_EQ(deck.GetLine(7), " 4.5 0.2 /M2/ ;");
  EXPECT_EQ(quads, "Q1  =  0.5670 kG  Q2  =  1.2345 kG  ");
  EXPECT_EQ(widths, "M1  =  3.5 mm  M2  =  4.5 mm  ");
}

// A card whose line has no room for its new value (132 columns, another
// card behind it) is not changed, and the console says so with the card:
// not "not found in calibration file", and no silent gap in FOR022.DAT's list.
TEST_F(InputDeckDacsTest, ACardWithoutRoomForItsFieldIsNamed) {
  const auto full = [](std::string line) {
    line += " (" + std::string(132 - line.size() - 3, 'x') + ")";
    return line;
  };
  const std::string quad = full("5. 0.5 1. 5. /QA/ ; 3. 1. ;"), monitor = full("10. 1. 1. 2. 0.1 /M1/ ; 3. 1. ;");
  ASSERT_EQ(132u, quad.size());
  Deck("/t/\n 0\n15. 1. /MM/ ;\n" + quad + "\n5. 0.5 1. 5. /QA/ ;\n" + monitor + "\n10. 1. 1. 2. 0.1 /M2/ ;\nSENTINEL\n");

  InputDeck dacs(deckFile.path());
  std::vector<std::string> outcomes;
  Found f{};
  int32_t id = 0;
  while (dacs.NextDacElement(1, &f.type, &f.length, &f.field, &f.aperture, &f.label, &id) == 1) {
    float field = 0.0f;
    std::string why = "old";
    outcomes.push_back(dacs.SetElementFromDac(f.type, f.length, 800, f.aperture, f.label, &field, &why) == 1 ? "taken"
                                                                                                           : why);
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{"Card too long for a line, not changed: 5. 0.5 1. 5. /QA/ ;", "taken"}));
  EXPECT_EQ(dacs.GetLine(3), quad);
  EXPECT_EQ(dacs.GetLine(4), "5. 0.5 4.567 5. /QA/ ;");

  ProfileMonitorData data = Data();
  Put(data.quads, {567.0, 1234.5});
  Put(data.horizontal, {3.5, 4.5});
  InputDeck gauss(deckFile.path());
  std::string quads, widths;
  ASSERT_EQ(gauss.InsertGaussFields(data, &quads, &widths), 1);
  EXPECT_EQ(gauss.GetLine(3), quad);
  EXPECT_EQ(gauss.GetLine(4), "5. 0.5 1.2345 5. /QA/ ;") << "the second entry stays the second card's";
  EXPECT_EQ(gauss.GetLine(5), monitor);
  EXPECT_EQ(gauss.GetLine(6), "10. 1. 1. 4.5 0.1 /M2/ ;");
  EXPECT_EQ(quads, "Card too long for a line, not changed: 5. 0.5 1. 5. /QA/ ;\r\nQA  =  1.2345 kG  ");
  EXPECT_EQ(widths, "Card too long for a line, not changed: 10. 1. 1. 2. 0.1 /M1/ ;\r\nM2  =  4.5 mm  ");
}

}  // namespace
