// One physical beam line in every unit set of the test kit, changed by each
// deck change on the engine stand-in's own runs: the carry-over of a fit,
// the initial beam and the lengths, Get DACs, FxyGauss, the element
// dialog's field and the B-rho scaling. Every card written must mean the
// same beam line as the reference set's once taken to standard units with
// the units in force at the card, and the run of the changed deck the same
// envelopes. The sizes of the units are the kit's literals, never the units
// module's, so a wrong or missing conversion shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DeckCards.h"
#include "DeckChangeDialogue.h"
#include "EngineDeckReader.h"
#include "EngineRun.h"
#include "Fixtures.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "ProfileMonitorData.h"
#include "RecordFile.h"
#include "ResFormat.h"
#include "TextFile.h"
#include "UnitSets.h"

#ifdef _WIN32
#include <direct.h>
#define chdir _chdir
#define mkdir(path, mode) _mkdir(path)
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using unitsets::Case;
using unitsets::Line;

// The calibration files of the kit's line: QT1, SX1 and B1 by label; QG
// (0.3 m, 50 mm) and BG (1.0 m, a 25 mm gap) by their sizes only.
const char kQuads[] =
    " QD01  QT1    300   500    0.0    8.5    0.0    0.0  150.0  200.0 2000.0\r\n"
    " SX01  SX1    200   500    0.0    2.0    0.0    0.0   90.0  100.0 1000.0\r\n"
    " QGEN  %%%%   300   500    0.0    8.0   -0.2   -0.1  150.0  200.0 2000.0\r\n";
const char kBends[] =
    " BM01  B1    1600   250    0.0   12.0   -0.4   -0.2  400.0  500.0 4000.0\r\n"
    " BGEN  %%%%  1000   250    0.0   10.0    0.0    0.0  400.0  500.0 4000.0\r\n";

// A card value of the kit's line in standard units as the deck now holds it.
struct CardValues {
  std::string label;
  std::vector<double> si;
};

// One element of a run: z, the sizes in x and y and value 2 in standard
// units (the header's).
struct RunElement {
  int32_t type = 0;
  std::string label;
  double z = 0, sigmaX = 0, sigmaY = 0, value2 = 0;
};

bool Near(double a, double b, double relative) {
  return std::fabs(a - b) <= relative * std::fmax(std::fabs(a), std::fabs(b)) + 1e-12;
}

// A console that answers 'Y' and keeps the lines.
struct YesConsole : DeckChangeConsole {
  std::vector<std::string> lines;
  void AppendLine(const char* text) override { lines.push_back(text); }
  char WaitForAnswer() override { return 'Y'; }
  void Pause(int32_t) override {}
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

class EngineUnitSetsDeck : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    mkdir("deck_unit_sets", 0755);
    ASSERT_EQ(chdir("deck_unit_sets"), 0);
    fixtures::WriteFile("QUADS.CAL", kQuads);
    fixtures::WriteFile("BENDS.CAL", kBends);
  }
  static void TearDownTestSuite() { ASSERT_EQ(chdir(".."), 0); }

  static std::string Folder(size_t i) {
    const std::string folder = "set" + std::to_string(i);
    mkdir(folder.c_str(), 0755);
    return folder;
  }
  static std::string DeckPath(size_t i) { return Folder(i) + "/FOR001.DAT"; }
  static std::string RecordPath(size_t i) { return Folder(i) + "/FOR002.DAT"; }

  static std::string DeckText(size_t i) {
    std::string bytes;
    std::FILE* f = std::fopen(DeckPath(i).c_str(), "rb");
    if (!f) return std::string();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return textfile::FromWindowsText(bytes);
  }
  static void WriteDeck(size_t i, const std::string& crlfText) {
    ASSERT_TRUE(textfile::WriteReplacing(DeckPath(i), crlfText));
  }

  static std::string Run(size_t i) {
    kalv::EngineDeckReader source;
    kalv::EngineRun run(source);
    const kalv::RunOutcome outcome = run.Run(kalv::RunMode::Graphic, Folder(i) + "/");
    return outcome.status == kalv::kRunDone ? std::string() : "run failed: " + outcome.message;
  }

  static std::vector<RunElement> Elements(size_t i) {
    const Case& c = unitsets::Cases()[i];
    std::vector<RunElement> elements;
    std::unique_ptr<RecordFile> file = RecordFile::Open(RecordPath(i));
    if (!file) return elements;
    const int32_t count = RecordCountOf(file->Size(), GraphicDataReader::kHeaderBytes, GraphicDataReader::kRecordStride);
    for (int32_t n = 0; n < count; ++n) {
      unsigned char b[GraphicDataReader::kRecordBytes];
      if (!ReadBytesAt(file.get(), GraphicDataReader::kHeaderBytes + int64_t{GraphicDataReader::kRecordStride} * n, b,
                       sizeof b))
        break;
      RunElement e;
      e.type = Int32At(b, 0);
      if (e.type == 15) continue;  // a units card makes no element
      e.label = TrimmedLabel(CharsAt(b, 4, 4));
      e.z = c.HeaderToSi(7, FloatAt(b, 24));
      e.sigmaX = c.HeaderToSi(0, FloatAt(b, 52));
      e.sigmaY = c.HeaderToSi(2, FloatAt(b, 60));
      const float v2 = FloatAt(b, 12);
      // Value 2 of the magnets is their field.
      const bool field = e.type == 4 || e.type == 5 || e.type == 18 || e.type == 19;
      e.value2 = field ? c.HeaderToSi(8, v2) : v2;
      elements.push_back(e);
    }
    return elements;
  }

  // The kit's cards as the deck of set i now holds them, each value in
  // standard units by the kit's sizes at that card.
  static std::vector<CardValues> Cards(size_t i) {
    const Case& c = unitsets::Cases()[i];
    const std::vector<DeckCard> cards = ScanDeckCards(textfile::SplitLines(DeckText(i)));
    std::vector<CardValues> values;
    size_t k = 0;
    for (const DeckCard& card : cards) {
      if (card.section != 0 || card.type == 15) continue;
      if (k >= Line().size()) break;
      CardValues v;
      v.label = card.Label();
      for (size_t n = 0; n < card.numbers.size() && n < Line()[k].values.size(); ++n)
        v.si.push_back(c.CardToSi(k, n, card.numbers[n]));
      values.push_back(v);
      ++k;
    }
    return values;
  }

  // Every card of set i means what the reference's means.
  static void ExpectSameCards(size_t i, const std::vector<CardValues>& reference, double relative,
                              const std::string& what) {
    const std::vector<CardValues> cards = Cards(i);
    ASSERT_EQ(reference.size(), cards.size()) << what << "\n" << DeckText(i);
    for (size_t k = 0; k < cards.size(); ++k) {
      ASSERT_EQ(reference[k].si.size(), cards[k].si.size()) << what << " card " << k;
      for (size_t n = 0; n < cards[k].si.size(); ++n)
        EXPECT_TRUE(Near(cards[k].si[n], reference[k].si[n], relative))
            << what << ": card " << k << " /" << cards[k].label << "/ value " << n + 1 << ": " << cards[k].si[n]
            << " vs the reference's " << reference[k].si[n] << "\n"
            << DeckText(i);
    }
  }

  static void ExpectSameEnvelopes(const std::vector<RunElement>& a, const std::vector<RunElement>& b, double relative,
                                  const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t n = 0; n < a.size(); ++n) {
      EXPECT_TRUE(Near(a[n].sigmaX, b[n].sigmaX, relative)) << what << " " << n << " " << a[n].label << ": "
                                                             << a[n].sigmaX << " vs " << b[n].sigmaX;
      EXPECT_TRUE(Near(a[n].sigmaY, b[n].sigmaY, relative)) << what << " " << n << " " << a[n].label << ": "
                                                             << a[n].sigmaY << " vs " << b[n].sigmaY;
    }
  }

  // The kit's deck of set i with QT1 and QG varied and a second constraint
  // (sigma y at the end) beside the first, in the units at its place.
  static std::string FittedDeck(size_t i) {
    const Case& c = unitsets::Cases()[i];
    std::string deck = c.deck;
    auto replace = [&deck](const std::string& from, const std::string& to) {
      const size_t at = deck.find(from);
      if (at != std::string::npos) deck.replace(at, from.size(), to);
    };
    const auto& qt1 = Line()[unitsets::kQT1];
    const auto& qg = Line()[unitsets::kQG];
    replace("\n5. " + unitsets::Number(qt1.values[0].si / c.cardSize[unitsets::kQT1][unitsets::kLength]),
            "\n5.01 " + unitsets::Number(qt1.values[0].si / c.cardSize[unitsets::kQT1][unitsets::kLength]));
    replace("\n5. " + unitsets::Number(qg.values[0].si / c.cardSize[unitsets::kQG][unitsets::kLength]),
            "\n5.02 " + unitsets::Number(qg.values[0].si / c.cardSize[unitsets::kQG][unitsets::kLength]));
    const double y = c.cardSize[unitsets::kConstraint][unitsets::kY];
    const size_t w1 = deck.find("/W1/ ;\r\n");
    if (w1 != std::string::npos)
      deck.insert(w1 + 8, "10. 3. 3. " + unitsets::Number(0.003 / y) + " " + unitsets::Number(0.00005 / y) +
                              " /W2/ ;\r\n");
    return deck;
  }

  static std::vector<std::string> Change(size_t i, int32_t kind) {
    GraphicDataReader reader(RecordPath(i), "", DeckPath(i));
    InputDeck deck(DeckPath(i));
    deck.SetOutputSource(&reader);
    YesConsole console;
    ListAskAndWrite(deck, kind, console, " ");
    return console.lines;
  }

  // Every type field as a whole number.
  static void StripVaryDigits(size_t i) {
    std::vector<std::string> lines = textfile::SplitLines(DeckText(i));
    std::vector<DeckCard> cards = ScanDeckCards(lines);
    std::reverse(cards.begin(), cards.end());
    for (const DeckCard& card : cards) {
      const std::string& type = card.typeField.text;
      const size_t point = type.find('.');
      if (point == std::string::npos) continue;
      lines[static_cast<size_t>(card.typeField.line)].replace(card.typeField.start, type.size(), type.substr(0, point + 1));
    }
    ASSERT_TRUE(textfile::WriteReplacing(DeckPath(i), textfile::ToWindowsText(lines)));
  }
};

// The fit carried over (fields), then the initial beam and the lengths: in
// every unit set the cards mean the reference's, and the deck without its
// vary digits runs the fitted envelopes again.
TEST_F(EngineUnitSetsDeck, TheCarryOverWritesTheSameLineInEveryUnitSet) {
  const size_t count = unitsets::Cases().size();
  std::vector<std::vector<RunElement>> fitted(count);
  std::vector<CardValues> reference;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = unitsets::Cases()[i].name;
    SCOPED_TRACE(name);
    WriteDeck(i, FittedDeck(i));
    ASSERT_EQ("", Run(i));
    fitted[i] = Elements(i);
    for (int32_t kind : {0, 1, 2}) {
      const std::vector<std::string> console = Change(i, kind);
      ASSERT_FALSE(console.empty());
      // Nothing refused: each change ends with its question answered or
      // with nothing to change (the lengths no fit changed).
      EXPECT_EQ(console.end(), std::find(console.begin(), console.end(), "FOR001.DAT is not changed."))
          << kind << "\n" << Joined(console);
    }
    if (i == 0) {
      reference = Cards(0);
      // The fit changed both quadrupoles, and the written fields are the
      // record's own (its float, at six digits).
      const std::vector<RunElement>& run = fitted[0];
      for (const RunElement& e : run)
        if (e.label == "QT1" || e.label == "QG") {
          const size_t k = e.label == "QT1" ? unitsets::kQT1 : unitsets::kQG;
          EXPECT_FALSE(Near(reference[k].si[1], Line()[k].values[1].si, 1e-3)) << e.label << " was not fitted";
          EXPECT_TRUE(Near(reference[k].si[1], e.value2, 1e-7))
              << e.label << ": " << reference[k].si[1] << " vs " << e.value2 << "\n" << DeckText(0);
        }
    } else {
      ExpectSameCards(i, reference, 1e-4, name + ", carried over");
      ExpectSameEnvelopes(fitted[i], fitted[0], 1e-4, name + ", the fitted run against the reference's");
    }
    StripVaryDigits(i);
    ASSERT_EQ("", Run(i)) << DeckText(i);
    ExpectSameEnvelopes(Elements(i), fitted[i], 1e-4, name + ", the run again against the fitted one");
  }
}

// Get DACs with one setting for every device, FxyGauss with fields in gauss
// and a width in millimetres: the calibration's kG and FOR022.DAT's
// millimetres go into each card in its own units, and each magnet finds its
// record (by label or by its size) in every unit set.
TEST_F(EngineUnitSetsDeck, SettingsAndWidthsGoIntoTheCardsInTheirUnits) {
  const size_t count = unitsets::Cases().size();
  std::vector<CardValues> dacReference, gaussReference;
  std::vector<std::string> dacLabels;
  for (size_t i = 0; i < count; ++i) {
    const Case& c = unitsets::Cases()[i];
    SCOPED_TRACE(c.name);
    WriteDeck(i, c.deck);
    {
      InputDeck deck(DeckPath(i));
      int32_t type = 0, message = 0;
      float length = 0, field = 0, aperture = 0;
      std::string label;
      std::vector<std::string> labels;
      while (deck.NextDacElement(31, &type, &length, &field, &aperture, &label, &message) == 1) {
        float newField = 0.0f;
        std::string why;
        if (deck.SetElementFromDac(type, length, 1000, aperture, label, &newField, &why) == 1) labels.push_back(label);
      }
      ASSERT_TRUE(deck.WriteDeck());
      if (i == 0) {
        dacLabels = labels;
        EXPECT_EQ((std::vector<std::string>{"QT1", "QG", "B1", "BG", "SX1"}), labels)
            << "each magnet finds its record";
      } else {
        EXPECT_EQ(dacLabels, labels);
      }
    }
    if (i == 0)
      dacReference = Cards(0);
    else
      ExpectSameCards(i, dacReference, 2e-6, c.name + ", Get DACs");
    ASSERT_EQ("", Run(i)) << DeckText(i);

    WriteDeck(i, c.deck);
    {
      ProfileMonitorData data;
      data.quads.value[0] = 4000.0, data.quads.defined[0] = true;    // QT1: 0.4 T
      data.quads.value[1] = -5500.0, data.quads.defined[1] = true;   // QG: -0.55 T
      data.horizontal.value[0] = 3.0, data.horizontal.defined[0] = true;  // W1: 3 mm
      InputDeck deck(DeckPath(i));
      std::string quads, widths, notTaken;
      ASSERT_EQ(1, deck.InsertGaussFields(data, &quads, &widths, &notTaken));
      EXPECT_EQ("", notTaken);
      EXPECT_EQ("QT1 =  4.0000 kG  QG  = -5.5000 kG  ", quads);
      ASSERT_TRUE(deck.WriteDeck());
    }
    const std::vector<CardValues> cards = Cards(i);
    EXPECT_TRUE(Near(cards[unitsets::kQT1].si[1], 0.4, 1e-6)) << DeckText(i);
    EXPECT_TRUE(Near(cards[unitsets::kQG].si[1], -0.55, 1e-6)) << DeckText(i);
    EXPECT_TRUE(Near(cards[unitsets::kConstraint].si[2], 0.003, 1e-6)) << DeckText(i);
    if (i == 0)
      gaussReference = cards;
    else
      ExpectSameCards(i, gaussReference, 1e-6, c.name + ", FxyGauss");
    ASSERT_EQ("", Run(i)) << DeckText(i);
  }
}

// The field entered in the element dialog is in the run's unit (the plot
// shows the record's): the card gets it in the unit in force at it.
TEST_F(EngineUnitSetsDeck, TheElementDialogsFieldIsTheSameFieldInEveryUnitSet) {
  constexpr double kNewField = -0.6;  // tesla
  for (size_t i = 0; i < unitsets::Cases().size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    SCOPED_TRACE(c.name);
    WriteDeck(i, c.deck);
    ASSERT_EQ("", Run(i));
    const std::vector<RunElement> before = Elements(i);
    const auto qg = std::find_if(before.begin(), before.end(), [](const RunElement& e) { return e.label == "QG"; });
    ASSERT_NE(before.end(), qg);
    {
      GraphicDataReader reader(RecordPath(i), "", DeckPath(i));
      GraphicDataReader::ElementInfo info;
      // The header's z is the plot's: the click at the element's end.
      ASSERT_EQ(1, reader.ElementInfoAtZ(static_cast<float>(qg->z / c.HeaderSize(unitsets::kLength)), &info));
      InputDeck::ElementChange change;
      std::string word;
      reader.GetLastElement(&change.type, &change.length, &change.field, &change.fourth, &word);
      change.label = TrimmedLabel(reader.GetLastLabel());
      ASSERT_EQ("QG", change.label);
      change.occurrence = reader.GetLastOccurrence();
      change.newField = static_cast<float>(kNewField / c.HeaderSize(unitsets::kField));
      change.runUnits = &reader.GetHeaderUnits();
      InputDeck deck(DeckPath(i));
      std::string error;
      ASSERT_EQ(FieldChange::Written, ChangeFieldAndWrite(deck, change, nullptr, &error)) << error;
    }
    EXPECT_TRUE(Near(Cards(i)[unitsets::kQG].si[1], kNewField, 1e-6)) << DeckText(i);
    ASSERT_EQ("", Run(i));
    for (const RunElement& e : Elements(i)) {
      if (e.label != "QG") continue;
      EXPECT_TRUE(Near(e.value2, kNewField, 1e-6)) << e.value2;
    }
  }
}

// B*Rho is the beam's rigidity whatever the momentum's unit (a units card
// by its name without a factor too); twice it doubles every field and the
// momentum, the same line in every unit set, with the same optics.
TEST_F(EngineUnitSetsDeck, BrhoIsTheRigidityAndScalesTheSameLineInEveryUnitSet) {
  const double rigidity = Line()[unitsets::kBeamCard].values[6].si;  // T m
  const double kiloGaussMetre = unitsets::SizeOf(unitsets::kField, "KG");
  std::vector<CardValues> reference;
  for (size_t i = 0; i < unitsets::Cases().size(); ++i) {
    const Case& c = unitsets::Cases()[i];
    SCOPED_TRACE(c.name);
    WriteDeck(i, c.deck);
    ASSERT_EQ("", Run(i));
    const std::vector<RunElement> before = Elements(i);
    const std::vector<CardValues> original = Cards(i);
    {
      InputDeck deck(DeckPath(i));
      const float momentum = deck.FindMomentum();
      const float brho = BrhoOfMomentum(momentum, deck.GetMomentumFactor());
      EXPECT_TRUE(Near(brho, rigidity / kiloGaussMetre, 1e-6)) << brho << " kG m";
      const std::string shown = FormatResText(6308, static_cast<double>(brho));
      double value = 0.0;
      ASSERT_EQ(1, std::sscanf(shown.c_str(), "%lf", &value));
      char twice[32];
      std::snprintf(twice, sizeof twice, "%.4f", 2.0 * value);
      float newMomentum = 0.0f;
      ASSERT_TRUE(MomentumOfBrhoText(twice, shown, momentum, deck.GetMomentumFactor(), &newMomentum));
      deck.SetNewMomentum(newMomentum);
      YesConsole console;
      ASSERT_TRUE(ListAskAndWrite(deck, 3, console, " ")) << Joined(console.lines);
    }
    const std::vector<CardValues> scaled = Cards(i);
    EXPECT_TRUE(Near(scaled[unitsets::kBeamCard].si[6], 2.0 * rigidity, 1e-6));
    for (size_t k : {unitsets::kQT1, unitsets::kQG, unitsets::kB1, unitsets::kBG, unitsets::kSX1})
      EXPECT_TRUE(Near(scaled[k].si[1], 2.0 * original[k].si[1], 1e-6)) << scaled[k].label;
    if (i == 0)
      reference = scaled;
    else
      ExpectSameCards(i, reference, 1e-6, c.name + ", scaled");
    ASSERT_EQ("", Run(i));
    ExpectSameEnvelopes(Elements(i), before, 1e-4, c.name + ", the optics after the scaling");
  }
}

}  // namespace
