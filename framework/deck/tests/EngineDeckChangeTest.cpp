// The deck changes on the engine stand-in's own runs: a beam line is run and
// fitted, its results carried into the deck, the vary digits taken out, and
// run again. The second run must give the envelopes of the fitted one: what
// the carry-over wrote is what the engine computed, in the cards it
// computed it for, and nothing else of the deck was lost. The element
// dialog's field and the B-rho scaling are run the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DeckCards.h"
#include "DeckChangeDialogue.h"
#include "ElementTypeName.h"
#include "EngineDeckReader.h"
#include "Fixtures.h"
#include "EngineRun.h"
#include "GraphicDataReader.h"
#include "InputDeck.h"
#include "RecordFile.h"
#include "ResFormat.h"
#include "TextFile.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr double kAgreement = 1e-4;  // of the fitted run's envelopes

// One element of a run as its record holds it.
struct RunElement {
  int32_t type = 0;
  std::string label;
  float z = 0, sigmaX = 0, sigmaY = 0, value1 = 0, value2 = 0, value3 = 0;
};

// A console that answers 'Y' to every question and keeps the lines.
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

class EngineDeckChange : public ::testing::Test {
protected:
  void SetUp() override {
#ifdef _WIN32
    _mkdir(kFolder);
#else
    mkdir(kFolder, 0755);
#endif
  }
  static std::string Path(const char* name) { return std::string(kFolder) + "/" + name; }
  static std::string DeckPath() { return Path("FOR001.DAT"); }

  static void WriteDeck(const std::string& text) {
    ASSERT_TRUE(textfile::WriteReplacing(DeckPath(), fixtures::WithCrLf(text)));
  }
  static std::string DeckText() {
    std::string bytes;
    std::FILE* f = std::fopen(DeckPath().c_str(), "rb");
    if (!f) return std::string();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return textfile::FromWindowsText(bytes);
  }

  // A graphic run of the deck; the message of a run that did not end well.
  static std::string Run() {
    kalv::EngineDeckReader source;
    kalv::EngineRun run(source);
    const kalv::RunOutcome outcome = run.Run(kalv::RunMode::Graphic, std::string(kFolder) + "/");
    return outcome.status == kalv::kRunDone ? std::string() : "run failed: " + outcome.message;
  }

  static std::vector<RunElement> Elements() {
    std::vector<RunElement> elements;
    std::unique_ptr<RecordFile> file = RecordFile::Open(Path("FOR002.DAT"));
    if (!file) return elements;
    const int32_t count = RecordCountOf(file->Size(), GraphicDataReader::kHeaderBytes, GraphicDataReader::kRecordStride);
    for (int32_t n = 0; n < count; ++n) {
      unsigned char b[GraphicDataReader::kRecordBytes];
      if (!ReadBytesAt(file.get(), GraphicDataReader::kHeaderBytes + int64_t{GraphicDataReader::kRecordStride} * n, b,
                       sizeof b))
        break;
      RunElement e;
      e.type = Int32At(b, 0);
      e.label = TrimmedLabel(CharsAt(b, 4, 4));
      e.value1 = FloatAt(b, 8);
      e.value2 = FloatAt(b, 12);
      e.value3 = FloatAt(b, 16);
      e.z = FloatAt(b, 24);
      e.sigmaX = FloatAt(b, 52);
      e.sigmaY = FloatAt(b, 60);
      elements.push_back(e);
    }
    return elements;
  }

  // Change kind on the deck from the run, answered 'Y': the console's lines.
  static std::vector<std::string> Change(int32_t kind) {
    GraphicDataReader reader(Path("FOR002.DAT"), "", DeckPath());
    InputDeck deck(DeckPath());
    deck.SetOutputSource(&reader);
    YesConsole console;
    ListAskAndWrite(deck, kind, console, " ");
    return console.lines;
  }

  // Every type field as a whole number: the fit varies nothing any more.
  static void StripVaryDigits() {
    std::vector<std::string> lines = textfile::SplitLines(DeckText());
    std::vector<DeckCard> cards = ScanDeckCards(lines);
    std::reverse(cards.begin(), cards.end());  // the rightmost first on a line
    for (const DeckCard& card : cards) {
      const std::string& type = card.typeField.text;
      const size_t point = type.find('.');
      if (point == std::string::npos) continue;
      lines[static_cast<size_t>(card.typeField.line)].replace(card.typeField.start, type.size(), type.substr(0, point + 1));
    }
    ASSERT_TRUE(textfile::WriteReplacing(DeckPath(), textfile::ToWindowsText(lines)));
  }

  static void ExpectSameEnvelopes(const std::vector<RunElement>& fitted, const std::vector<RunElement>& again) {
    ASSERT_EQ(fitted.size(), again.size());
    for (size_t i = 0; i < fitted.size(); ++i) {
      const RunElement& a = fitted[i];
      const RunElement& b = again[i];
      EXPECT_EQ(a.type, b.type) << i;
      EXPECT_NEAR(a.sigmaX, b.sigmaX, kAgreement * std::fabs(a.sigmaX) + 1e-12) << i << " " << a.label;
      EXPECT_NEAR(a.sigmaY, b.sigmaY, kAgreement * std::fabs(a.sigmaY) + 1e-12) << i << " " << a.label;
    }
  }

  static constexpr const char* kFolder = "engine_deck_change";
};

// --- the carry-over --------------------------------------------------------

// Each case is fitted, carried over, freed of its vary digits and run
// again; the texts listed must stand in the deck afterwards (comments, the
// cards no fit changed).
TEST_F(EngineDeckChange, CarriedOverFitsGiveTheFittedBeamLineAgain) {
  struct Case {
    const char* why;
    std::string deck;
    std::vector<int32_t> kinds;
    std::vector<std::string> kept;  // lines the deck still holds as written
  } cases[] = {
      {"a repeat block and a quadrupole behind it",
       "/rep/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n3. 1.0 /D0/ ;\n9. 2. ;\n5.01 0.3 4.0 50. /QF/ ;\n"
       "3. 0.5 ;\n5. 0.3 -4.0 50. /QD/ ;\n3. 0.5 ;\n9. 0. ;\n5.01 0.3 3.0 50. /QX/ ; (QX matched at 150 MeV)\n"
       "3. 1.0 /D9/ ;\n10. 1. 1. 2.5 0.05 /W1/ ;\n10. 3. 3. 2.5 0.05 /W2/ ;\nSENTINEL\nSENTINEL\n",
       {0},
       {"5. 0.3 -4.0 50. /QD/ ;", "3. 1.0 /D9/ ;"}},
      {"one label on two cards, each fitted on its own",
       "/fodo/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5.01 0.3 4.0 5. /QF/ ;\n3. 0.5 ;\n5. 0.3 -4.0 5. /QD/ ;\n"
       "3. 0.5 ;\n5.02 0.3 4.0 5. /QF/ ; (the second QF)\n3. 0.5 ;\n5. 0.3 -4.0 5. /QD/ ;\n3. 1.0 ;\n"
       "10. 1. 1. 0.15 0.001 /W1/ ;\n10. 3. 3. 0.3 0.001 /W2/ ;\nSENTINEL\nSENTINEL\n",
       {0},
       {"5. 0.3 -4.0 5. /QD/ ;"}},
      {"fields in tesla, more digits than four decimals keep",
       "/tesla/\n 0\n15. 9. /T/ ;\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n3. 0.5 ;\n5.01 0.3 0.41 5. /Q1/ ;\n"
       "3. 0.25 ;\n5.02 0.3 -0.43 5. /Q2/ ;\n3. 2.0 ;\n10. 1. 1. 0.08 0.0001 /W1/ ;\n10. 3. 3. 0.12 0.0001 /W2/ ;\n"
       "SENTINEL\nSENTINEL\n",
       {0},
       {"15. 9. /T/ ;"}},
      {"divergences in rad, fitted: the initial beam",
       "/rad/\n 0\n15. 2. /R/ ;\n1.010100 0.2 0.0015 0.2 0.0012 0.5 0.05 0.59 /BM/ ; (start)\n3. 2.0 ;\n"
       "10. 1. 1. 0.35 0.0001 /W1/ ;\n10. 3. 3. 0.45 0.0001 /W2/ ;\nSENTINEL\nSENTINEL\n",
       {1},
       {"15. 2. /R/ ;", "3. 2.0 ;"}},
      {"a fitted length; one no fit changed keeps its digits",
       "/len/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n3. 1.23456 /D1/ ; (as surveyed)\n"
       "5. 0.3 4.0 5. /Q1/ ;\n3.1 1.0 /DL/ ;\n10. 1. 1. 0.1 0.0001 /W1/ ;\nSENTINEL\nSENTINEL\n",
       {2},
       {"3. 1.23456 /D1/ ; (as surveyed)", "5. 0.3 4.0 5. /Q1/ ;"}},
      {"fields, beam and lengths in turn, a comment behind every card",
       "/all/\n 0\n1.010100 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ; (beam)\n3.1 0.8 /D1/ ; (d1)\n"
       "5.01 0.3 4.0 5. /Q1/ ; (q1)\n3. 0.3 ; (gap)\n5.02 0.3 -4.0 5. /Q2/ ; (q2)\n3. 1.0 /D2/ ; (d2)\n"
       "10. 1. 1. 0.12 0.0001 /W1/ ;\n10. 3. 3. 0.14 0.0001 /W2/ ;\n10. 2. 2. 1.4 0.001 /W3/ ;\n"
       "10. 4. 4. 1.3 0.001 /W4/ ;\n10. 1. 2. 0. 0.001 /W5/ ;\nSENTINEL\nSENTINEL\n",
       {0, 1, 2},
       {"3. 0.3 ; (gap)", "3. 1.0 /D2/ ; (d2)"}},
      {"an initial dispersion of matrix rows, the record's units changed behind the last card",
       "/disp/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.5 0.59 /BM/ ;\n14. 1. 0. 0. 0. 0. 0.5 1. /R1/ ; (eta)\n"
       "14. 0. 1. 0. 0. 0. 0.2 2. /R2/ ; (eta')\n3. 2.0 ;\n5. 0.3 4.0 5. /Q1/ ;\n3. 1.0 ;\n15. 1. /MM/ ;\n"
       "15. 2. /R/ ;\n15. 6. /PPM/ ;\nSENTINEL\nSENTINEL\n",
       {1},
       {"14. 1. 0. 0. 0. 0. 0.5 1. /R1/ ; (eta)", "14. 0. 1. 0. 0. 0. 0.2 2. /R2/ ; (eta')",
        "1. 0.2 1.5 0.2 1.5 0.5 0.5 0.59 /BM/ ;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteDeck(c.deck);
    ASSERT_EQ("", Run());
    const std::vector<RunElement> fitted = Elements();
    ASSERT_FALSE(fitted.empty());
    for (int32_t kind : c.kinds) {
      const std::vector<std::string> console = Change(kind);
      ASSERT_FALSE(console.empty());
      EXPECT_EQ("Writing new FOR001.DAT", console.back()) << Joined(console);
    }
    const std::string written = DeckText();
    for (const std::string& kept : c.kept) EXPECT_NE(std::string::npos, written.find(kept + "\n")) << kept << "\n" << written;
    // Every comment of the deck is still there.
    for (size_t at = c.deck.find('('); at != std::string::npos; at = c.deck.find('(', at + 1)) {
      const std::string comment = c.deck.substr(at, c.deck.find(')', at) + 1 - at);
      EXPECT_NE(std::string::npos, written.find(comment)) << comment << "\n" << written;
    }
    StripVaryDigits();
    ASSERT_EQ("", Run()) << DeckText();
    ExpectSameEnvelopes(fitted, Elements());
  }
}

// What keeps a row from its card refuses the whole carry-over, with its
// reason and no question: FOR001.DAT stays as it was.
TEST_F(EngineDeckChange, ARunOfAnotherDeckIsNotCarriedOver) {
  const std::string deck =
      "/t/\n 0\n16. 5. 2. ;\n16. 4. 2. ;\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5.01 0.3 4.0 5. /Q1/ ;\n3. 1.0 ;\n"
      "5.01 0.3 -4.0 5. /Q2/ ;\n3. 1.0 /D1/ ;\n10. 1. 1. 0.15 0.001 /W1/ ;\n10. 3. 3. 0.2 0.001 /W2/ ;\n"
      "SENTINEL\nSENTINEL\n";
  struct Case {
    const char* why;
    std::string edited;  // the deck after the run
    int32_t kind;
    bool cut;            // the record file cut before the beam's record
    std::string reason;
  } cases[] = {
      {"a quadrupole added since the run", "5. 0.3 1.0 5. /Q0/ ;\n", 0, false,
       "FOR001.DAT: /Q0/ <--- label mismatch --> /Q1/ :FOR002.DAT"},
      {"a record file without the beam", "", 1, true, "No data of this type found!"},
      {"a labelled drift added since the run", "3. 0.5 /D0/ ;\n", 2, false, "D0 <== label mismatch ==> Q1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteDeck(deck);
    ASSERT_EQ("", Run());
    if (c.cut) {
      std::unique_ptr<RecordFile> file = RecordFile::Open(Path("FOR002.DAT"));
      ASSERT_TRUE(file);
      std::string bytes(static_cast<size_t>(file->Size()), '\0');
      file->Read(&bytes[0], bytes.size());
      ASSERT_TRUE(textfile::WriteReplacing(Path("FOR002.DAT"), bytes.substr(0, 50 + 2 * 170)));
    }
    std::string edited = deck;
    edited.insert(edited.find("5.01 0.3 4.0"), c.edited);
    WriteDeck(edited);
    const std::string before = DeckText();
    const std::vector<std::string> console = Change(c.kind);
    EXPECT_NE(console.end(), std::find(console.begin(), console.end(), c.reason)) << Joined(console);
    EXPECT_EQ(console.end(), std::find(console.begin(), console.end(), "Updating FOR001.DAT [Y/N] ?"));
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ("FOR001.DAT is not changed.", console[console.size() - 2]);
    EXPECT_EQ(before, DeckText());
  }
}

// --- the element dialog -------------------------------------------------------

// The field entered for the element clicked, as the plot hands it over.
InputDeck::ElementChange ClickedAt(const std::string& folder, float z, float newField) {
  GraphicDataReader reader(folder + "/FOR002.DAT", "", folder + "/FOR001.DAT");
  GraphicDataReader::ElementInfo info;
  InputDeck::ElementChange change;
  if (reader.ElementInfoAtZ(z, &info) != 1) return change;
  std::string word;
  reader.GetLastElement(&change.type, &change.length, &change.field, &change.fourth, &word);
  if (change.type == kTypeElectrostaticPrism) change.type = 4;
  if (change.type == kTypeElectrostaticQuad) change.type = 5;
  change.label = TrimmedLabel(reader.GetLastLabel());
  change.occurrence = reader.GetLastOccurrence();
  change.newField = newField;
  return change;
}

// The run after the change shows the new field at the element clicked and
// nowhere else; a bend that carries an angle shows it too, through the
// angle it now has; a prism is refused.
TEST_F(EngineDeckChange, TheElementDialogChangesTheElementClicked) {
  struct Case {
    const char* why;
    std::string deck;
    size_t clicked;  // the record clicked (its end is the click's z)
    float newField;
    FieldChange result;
    std::vector<size_t> changed;  // the records of its card
  } cases[] = {
      {"the second of two quadrupoles of one label",
       "/fodo/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5. 0.3 4.0 5. /QF/ ;\n3. 0.5 ;\n5. 0.3 -4.0 5. /QD/ ;\n"
       "3. 0.5 ;\n5. 0.3 4.0 5. /QF/ ;\n3. 0.5 ;\n5. 0.3 -4.0 5. /QD/ ;\n3. 1.0 ;\nSENTINEL\nSENTINEL\n",
       5, 3.5f, FieldChange::Written, {5}},
      {"a quadrupole in the second pass of a repeat block",
       "/rep/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n9. 2. ;\n5. 0.3 4.0 5. /QF/ ;\n3. 0.5 ;\n9. 0. ;\n"
       "5. 0.3 4.0 5. /QF/ ;\n3. 1.0 ;\nSENTINEL\nSENTINEL\n",
       3, 3.5f, FieldChange::Written, {1, 3}},
      {"a bend that carries its angle",
       "/bend/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n3. 1.0 ;\n13. 48. ;\n4. 1.6 22.5 0. /B1/ ;\n"
       "3. 1.0 ;\nSENTINEL\nSENTINEL\n",
       3, 5.0f, FieldChange::Written, {3}},
      {"an electrostatic prism",
       "/prism/\n 0\n16. 3. 1836.15 ;\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.059 /BM/ ;\n3. 1.0 ;\n16. 94. ;\n"
       "4. 1.6 22.5 0. /B1/ ;\n3. 1.0 ;\nSENTINEL\nSENTINEL\n",
       4, 5.0f, FieldChange::Refused, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteDeck(c.deck);
    ASSERT_EQ("", Run());
    const std::vector<RunElement> before = Elements();
    ASSERT_LT(c.clicked, before.size());
    const InputDeck::ElementChange change = ClickedAt(kFolder, before[c.clicked].z, c.newField);
    InputDeck deck(DeckPath());
    std::string error;
    EXPECT_EQ(c.result, ChangeFieldAndWrite(deck, change, nullptr, &error)) << error;
    ASSERT_EQ("", Run());
    const std::vector<RunElement> after = Elements();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
      const float expected = changed ? c.newField : before[i].value2;
      EXPECT_NEAR(expected, after[i].value2, 1e-5f * std::fabs(expected)) << i << " " << before[i].label;
    }
  }
}

// --- B-rho ----------------------------------------------------------------------

// The whole line scaled to twice the B-rho is the same optics: every
// envelope of the run again is the run's before. Behind an accelerating
// element the magnets are listed and keep their fields.
TEST_F(EngineDeckChange, ScaledBrhoKeepsTheOptics) {
  const std::string deck =
      "/brho/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5.01 0.3 4.1 5. /Q1/ ; (tuned)\n3. 0.5 ;\n"
      "4. 1.6 9.74 0. /B1/ ;\n3. 0.5 ;\n13. 48. ;\n4. 1.0 10. 0. /B2/ ;\n13. 47. ;\n18. 0.2 1.5 5. /SX/ ;\n"
      "19. 0.5 2.0 /S1/ ;\n5. 0.3 -4.2 5. /Q2/ ;\n3. 2.0 ;\nSENTINEL\nSENTINEL\n";
  WriteDeck(deck);
  ASSERT_EQ("", Run());
  const std::vector<RunElement> before = Elements();
  {
    InputDeck scaled(DeckPath());
    const float momentum = scaled.FindMomentum();
    const std::string shown = FormatResText(6308, static_cast<double>(BrhoOfMomentum(momentum, 1.0f)));
    double brho = 0.0;
    ASSERT_EQ(1, std::sscanf(shown.c_str(), "%lf", &brho));
    float newMomentum = 0.0f;
    char twice[32];
    std::snprintf(twice, sizeof twice, "%.4f", 2.0 * brho);
    ASSERT_TRUE(MomentumOfBrhoText(twice, shown, momentum, scaled.GetMomentumFactor(), &newMomentum));
    scaled.SetNewMomentum(newMomentum);
    YesConsole console;
    ASSERT_TRUE(ListAskAndWrite(scaled, 3, console, " ")) << Joined(console.lines);
  }
  const std::string written = DeckText();
  EXPECT_NE(std::string::npos, written.find("1. 0.2 1.5 0.2 1.5 0.5 0.05 1.18 /BM/ ;")) << written;
  EXPECT_NE(std::string::npos, written.find("5.01 0.3 8.2 5. /Q1/ ; (tuned)")) << written;
  EXPECT_NE(std::string::npos, written.find("4. 1.0 10. 0. /B2/ ;")) << "an angle stays";
  ASSERT_EQ("", Run());
  ExpectSameEnvelopes(before, Elements());

  WriteDeck("/acc/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5. 0.3 4.1 5. /Q1/ ;\n11. 0.5 0.59 /AC/ ;\n"
            "5. 0.3 -4.2 5. /Q2/ ;\n3. 1.0 ;\nSENTINEL\nSENTINEL\n");
  InputDeck accelerated(DeckPath());
  accelerated.SetNewMomentum(2.0f * accelerated.FindMomentum());
  YesConsole console;
  ASSERT_TRUE(ListAskAndWrite(accelerated, 3, console, " "));
  EXPECT_NE(console.lines.end(), std::find(console.lines.begin(), console.lines.end(),
                                           "Not scaled, behind a change of momentum: 5. 0.3 -4.2 5. /Q2/ ;"))
      << Joined(console.lines);
  EXPECT_NE(console.lines.end(),
            std::find(console.lines.begin(), console.lines.end(), "Not scaled: 1 card(s) keep the old B*Rho."));
}

}  // namespace
