#include "InputDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>

#include "DeckCards.h"
#include "DeckChangeDialogue.h"
#include "DeckLineText.h"
#include "DeckReader.h"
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
  std::deque<InputDeck::OutputRow> quads, beam, elements;
  InputDeck::OutputRows Source() {
    return [this](InputDeck::OutputTable table, InputDeck::OutputRow* row) {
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

InputDeck::OutputRow QuadRow(const char* type, const char* label, float field, const char* unit = "kG") {
  InputDeck::OutputRow row;
  row.name = type;
  row.label = label;
  row.value = field;
  row.unit = unit;
  return row;
}

InputDeck::OutputRow ElementRow(const char* type, const char* label, float length) {
  InputDeck::OutputRow row;
  row.name = type;
  row.label = label;
  row.value = length;
  return row;
}

// An initial-beam row: its text (the name, the value, a unit) and the card
// of its type the value belongs to.
InputDeck::OutputRow BeamRow(const std::string& text, int32_t card = 0) {
  InputDeck::OutputRow row;
  row.text = text;
  char name[32] = "";
  float value = 0.0f;
  if (std::sscanf(text.c_str(), "%31s %f", name, &value) == 2) {
    row.name = name;
    row.value = value;
    row.card = card;
  }
  return row;
}

// A new field entered in the plot's element dialog for the occurrence-th
// element of type and label (field: the run's field of it).
InputDeck::ElementChange Element(int32_t type, float newField, const char* label, int32_t occurrence = 0,
                                 float field = 0.0f) {
  InputDeck::ElementChange change;
  change.type = type;
  change.newField = newField;
  change.label = label;
  change.occurrence = occurrence;
  change.field = field;
  return change;
}

InputDeck::ElementChange WithLength(InputDeck::ElementChange change, float length) {
  change.length = length;
  return change;
}

// Whether the keyword editor's reader takes the deck whole (no scan error,
// no card it would drop).
bool ReadsInKeywordEditor(const std::string& bytes) {
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(bytes));
  deck::Deck read;
  const deck::DeckReadResult result = deck::ReadDeck(lines, deck::DeckReaderLimits(), &read);
  return result.status == deck::DeckReadResult::Ok && !read.flushed;
}

// A deck that the keyword editor read before a change still reads after it
// (one with a comment between values it never read: only the engine does).
bool ReadsLikeBefore(const std::string& before, const std::string& after) {
  return !ReadsInKeywordEditor(before) || ReadsInKeywordEditor(after);
}

// The deck's lines after the change, as one text with LF line ends.
std::string Joined(const InputDeck& deck) {
  std::string text;
  for (int32_t i = 0; i < deck.GetLineCount(); ++i) text += deck.GetLine(i) + "\n";
  return text;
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

// The deck's lines from line 2 on (count of them) after the operation of
// kind (3: B-rho to twice the momentum) with the rows given.
std::vector<std::string> LinesAfter(const std::string& deck, int32_t kind, Rows rows, size_t count) {
  TempFile file("deck_operation.dat", deck);
  InputDeck edited(file.path());
  edited.SetOutputRows(rows.Source());
  if (kind == 3) ScaleToDoubleMomentum(edited);
  RunAll(edited, kind);
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) lines.push_back(edited.GetLine(static_cast<int32_t>(i + 2)));
  return lines;
}

// A console that answers every question alike.
struct FakeConsole : DeckChangeConsole {
  char answer = 'Y';
  std::vector<std::string> lines;
  int32_t paused = 0;
  void AppendLine(const char* text) override { lines.push_back(text); }
  char WaitForAnswer() override { return answer; }
  void Pause(int32_t ms) override { paused += ms; }
};

// Text of the bytes of a literal, NUL bytes included.
template <size_t N>
std::string Raw(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// --- number-to-text -------------------------------------------------------

TEST(DeckLineText, TrimsFormattedNumbers) {
  struct Case {
    float value;
    const char* expected;
  } cases[] = {
      {0.0f, "0."},           {-1.5f, "-1.5"},        {100.0f, "100."},
      {1234.56789f, "1234.5679"}, {123.4567891f, "123.45679"}, {12.3456f, "12.3456"},
      {1.0e9f, "1000000000."}, {-123456.75f, "-123456.75"}, {-12345678.0f, "-12345678."},
      // Where the format's text is not the float, the fewest digits that
      // are: in the fixed form from 0.001 on, below it in the exponent form.
      {0.000001f, "1.0E-06"}, {-0.0001234f, "-1.234E-04"}, {0.0012345f, "0.0012345"},
      {9.9999e-6f, "9.9999E-06"}, {4.4e-6f, "4.4E-06"}, {1.0e-30f, "1.0E-30"}, {1.401298e-45f, "1.4E-45"},
      {0.245983f, "0.245983"}, {-0.1234567f, "-0.1234567"}, {3.3003408f, "3.300341"}, {0.0123456789f, "0.012345679"},
      // Where the decimals hold it, the format's text stays.
      {0.00084f, "0.00084"}, {0.012345f, "0.012345"}, {-0.0005f, "-0.0005"}, {0.1f, "0.1"},
  };
  for (const auto& c : cases) {
    std::string line = "5.";
    AppendDeckValue(line, c.value);
    EXPECT_EQ("5. " + std::string(c.expected), line) << c.value;
    // Every written form reads back as a number of the deck's grammar.
    std::vector<std::string> lines = {"/t/", " 0", line + " ;", "SENTINEL", "SENTINEL"};
    deck::Deck read;
    ASSERT_EQ(deck::DeckReadResult::Ok, deck::ReadDeck(lines, deck::DeckReaderLimits(), &read).status) << line;
    ASSERT_EQ(1u, read.elements.size());
    EXPECT_EQ(c.value, static_cast<float>(read.elements[0].card.Field(2))) << line << ": the very float";
  }
  // A format of three decimals gives way to the wider forms sooner; the
  // plain form alone is what a value the change leaves alone is tried in.
  EXPECT_EQ("0.0456", DeckValueText(ResText(6088), 0.0456f));
  EXPECT_EQ("0.1234", DeckValueText(ResText(6088), 0.1234f));
  EXPECT_EQ("2.5", DeckValueText(ResText(6088), 2.5f));
  EXPECT_EQ("0.123", FixedDeckValueText(ResText(6088), 0.1234f));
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
  EXPECT_EQ("5.012 2. 0.12345 /Q1/ ;", line);
  StartDeckLine(line, -10.0f);
  EndDeckLine(line, "");
  EXPECT_EQ("-10. ;", line);
  EXPECT_EQ(7, MinInt(20, 7));
  EXPECT_EQ(20, MinInt(20, 20));
  EXPECT_EQ(-3, MinInt(-3, 4));
}

// --- reading rules --------------------------------------------------------

// The type of a card: the whole-number part of its type field, the sign
// kept; a first word that is no type field gives 0 and a card never changed.
TEST(DeckCards, TypesOfCards) {
  struct TypeCase {
    const char* card;
    int32_t type;
    bool readable;
  } types[] = {{"5.01 0.2 1 2 /Q/ ;", 5, true}, {"  -10. 1 2 3 4 ;", -10, true}, {"19.9 1 ;", 19, true},
               {"3 1. ;", 3, true},             {"5.0A-B 1 ;", 5, true},          {"3e20 ;", 0, false},
               {"1234. ;", 0, false},           {"5.0a 1 ;", 0, false},           {".5 1 ;", 0, false}};
  for (const auto& c : types) {
    const std::vector<std::string> lines = {"/t/", " 0", c.card, "SENTINEL", "SENTINEL"};
    const std::vector<DeckCard> cards = ScanDeckCards(lines);
    ASSERT_EQ(1u, cards.size()) << c.card;
    EXPECT_EQ(c.type, cards[0].type) << c.card;
    EXPECT_EQ(c.readable, cards[0].readable) << c.card;
  }
}

// The cards as the engine reads them: over lines, several on a line,
// comments between values, labels holding blanks; what it would refuse is
// kept as a card that is never changed.
TEST(DeckCards, CardsAsTheReadersTakeThem) {
  struct Case {
    const char* why;
    std::string body;  // the basic sequence's lines
    std::vector<std::string> texts;  // each card's text
    std::vector<std::string> labels;
    std::vector<size_t> valueCounts;
    std::vector<bool> readable;
  } cases[] = {
      {"one card a line", "3. 1.0 ;\n5.01 0.3 4.1 50. /QT1/ ;\n", {"3. 1.0 ;", "5.01 0.3 4.1 50. /QT1/ ;"},
       {"", "QT1"}, {1, 3}, {true, true}},
      {"over two lines", "5.01 0.30\n   4.10 50.0 /QT3/ ;\n", {"5.01 0.30 4.10 50.0 /QT3/ ;"}, {"QT3"}, {3}, {true}},
      {"two on a line", "5. 0.3 4.1 50. /Q1/ ; 3. 0.25 ;\n", {"5. 0.3 4.1 50. /Q1/ ;", "3. 0.25 ;"}, {"Q1", ""},
       {3, 1}, {true, true}},
      {"a comment between values", "5.01 0.40 (trim; tuned) -5.20 50.0 /QT2/ ;\n",
       {"5.01 0.40 (trim; tuned) -5.20 50.0 /QT2/ ;"}, {"QT2"}, {3}, {true}},
      {"a label holding a blank, one glued to a value", "5. 0.3 4.1 50.'Q T1' ;\n", {"5. 0.3 4.1 50.'Q T1' ;"},
       {"Q T1"}, {3}, {true}},
      {"a units card", "15. 11. /GEV/ 1. ;\n", {"15. 11. /GEV/ 1. ;"}, {""}, {2}, {true}},
      {"a word that is no number", "5. 0.3 x4.1 50. /Q1/ ;\n", {"5. 0.3 x4.1 50. /Q1/ ;"}, {"Q1"}, {3}, {false}},
      {"a value behind the label", "5. 0.3 4.1 /Q1/ 50. ;\n", {"5. 0.3 4.1 /Q1/ 50. ;"}, {"Q1"}, {3}, {false}},
      {"more values than the type holds", "19. 1. -1.5 2.5 /SX/ ;\n", {"19. 1. -1.5 2.5 /SX/ ;"}, {"SX"}, {3},
       {false}},
      {"a missing ';' joins the next card", "19. 1. -1.5\n5. 0.2 10. 5. /Q1/ ;\n",
       {"19. 1. -1.5 5. 0.2 10. 5. /Q1/ ;"}, {"Q1"}, {6}, {false}},
      {"no ';' before the SENTINEL", "3. 1.0 ;\n5. 0.2 10. 5. /Q1/\n", {"3. 1.0 ;", "5. 0.2 10. 5. /Q1/"},
       {"", "Q1"}, {1, 3}, {true, false}},
      {"a first word that is no type field", "Q1 0.2 ;\n3. 1. ;\n", {"Q1 0.2 ;", "3. 1. ;"}, {"", ""}, {1, 1},
       {false, true}},
      {"the long forms", "1. 1 2 3 4 5 6 7 0 ;\n1. 1 2 3 4 5 6 7 8 ;\n", {"1. 1 2 3 4 5 6 7 0 ;", "1. 1 2 3 4 5 6 7 8 ;"},
       {"", ""}, {8, 8}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> lines = textfile::SplitLines("/t/\n 0\n" + c.body + "SENTINEL\nSENTINEL\n");
    const std::vector<DeckCard> cards = ScanDeckCards(lines);
    ASSERT_EQ(c.texts.size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
      EXPECT_EQ(c.texts[i], CardText(lines, cards[i]));
      EXPECT_EQ(c.labels[i], cards[i].Label());
      EXPECT_EQ(c.valueCounts[i], cards[i].ValueCount());
      EXPECT_EQ(c.readable[i], cards[i].readable);
      EXPECT_EQ(0, cards[i].section);
    }
  }
}

// Title and indicator lines hold no cards, a fit sequence's cards are
// section 1 on, and nothing after the closing SENTINEL is a card.
TEST(DeckCards, SectionsOfTheDeck) {
  const std::vector<std::string> lines = textfile::SplitLines(
      "/5. 1. 2. 3. /T/ ;/\n 10000\n5. 0.2 1. 5. /Q1/ ;\nSENTINEL\n\n /*PLOT*/\n -1\n 5.01 /Q1/ ;\n"
      "SENTINEL\n -9\n3. 1. /D1/ ;\nSENTINEL\nSENTINEL\n5. 0.2 1. 5. /QX/ ;\n");
  bool zembra = false;
  const std::vector<DeckCard> cards = ScanDeckCards(lines, &zembra);
  EXPECT_TRUE(zembra);
  ASSERT_EQ(3u, cards.size());
  EXPECT_EQ("Q1", cards[0].Label());
  EXPECT_EQ(0, cards[0].section);
  EXPECT_EQ(7, cards[1].firstLine);
  EXPECT_EQ(0u, cards[1].ValueCount()) << "an update card";
  EXPECT_EQ(1, cards[1].section);
  EXPECT_EQ("D1", cards[2].Label());
  EXPECT_EQ(2, cards[2].section);
  EXPECT_EQ(3, BasicSentinelLine(lines));
  EXPECT_EQ(-1, BasicSentinelLine(textfile::SplitLines("/t/\n 0\n3. 1. ;\n")));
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
    Rows rows;
    rows.quads = {QuadRow("*QUAD*", "Q1", 12.5), QuadRow("*QUAD*", "Q 2", -3.0), QuadRow("*SOLO*", "S1", 2.0)};
    rows.beam = {BeamRow("p 0.75 GeV/c")};
    rows.elements = {ElementRow("*DRIFT*", "D1", 1.25), ElementRow("*QUAD*", "Q1", 0.25),
                     ElementRow("*QUAD*", "Q 2", 0.2), ElementRow("*SOLO*", "S1", 0.3)};
    EXPECT_EQ(c.lines, LinesAfter(deck, c.kind, rows, c.lines.size()));
  }
  TempFile file("deck_labels.dat", deck);
  InputDeck element(file.path());
  EXPECT_EQ(1, element.ChangeElementValue(Element(5, 7.5f, "Q1")));
  EXPECT_EQ("5. 0.2 7.5 5. 'Q1' ;", element.GetLine(4));
}

// A rebuilt card writes its values in the operation's forms, but a value
// the operation does not change keeps its own text where that form would
// read back as another number: an aperture of four decimals, a field index
// of six, a length of more digits than five decimals hold.
TEST(InputDeckReading, RebuiltCardsKeepTheValuesTheyDoNotChange) {
  const std::string deck =
      "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.0512345 0.5 /BM/ ;\n5. 0.2 10.0 2.5437 /Q1/ ;\n"
      "4. 1.23456789 9.74 0.123456 /B1/ ;\n19. 0.300001 2.0 /S1/ ;\nSENTINEL\n";
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<std::string> lines;  // lines 2 to 5 afterwards
  } cases[] = {
      {"quadrupole fields", 0,
       {"1. 2.0 1.5 2.0 1.5 5.0 0.0512345 0.5 /BM/ ;", "5. 0.2 12.5 2.5437 /Q1/ ;", "4. 1.23456789 9.74 0.123456 /B1/ ;",
        "19. 0.300001 3.25 /S1/ ;"}},
      {"beam", 1,
       {"1. 2. 1.5 2. 1.5 5. 0.0512345 0.75 /BM/ ;", "5. 0.2 10.0 2.5437 /Q1/ ;", "4. 1.23456789 9.74 0.123456 /B1/ ;",
        "19. 0.300001 2.0 /S1/ ;"}},
      {"lengths", 2,
       {"1. 2.0 1.5 2.0 1.5 5.0 0.0512345 0.5 /BM/ ;", "5. 0.25 10. 2.5437 /Q1/ ;", "4. 1.25 9.74 0.123456 /B1/ ;",
        "19. 0.300001 2.0 /S1/ ;"}},
      {"B-rho", 3,
       {"1. 2. 1.5 2. 1.5 5. 0.0512345 1. /BM/ ;", "5. 0.2 20. 2.5437 /Q1/ ;", "4. 1.23456789 19.48 0.123456 /B1/ ;",
        "19. 0.300001 4. /S1/ ;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows;
    rows.quads = {QuadRow("*QUAD*", "Q1", 12.5), QuadRow("*SOLO*", "S1", 3.25)};
    rows.beam = {BeamRow("p 0.75 GeV/c")};
    rows.elements = {ElementRow("*QUAD*", "Q1", 0.25), ElementRow("*BEND*", "B1", 1.25),
                     ElementRow("*SOLO*", "S1", 0.300001f)};
    EXPECT_EQ(c.lines, LinesAfter(deck, c.kind, rows, c.lines.size()));
  }
  TempFile file("deck_kept_values.dat", deck);
  InputDeck element(file.path());
  EXPECT_EQ(1, element.ChangeElementValue(Element(5, 7.5f, "Q1")));
  EXPECT_EQ("5. 0.2 7.5 2.5437 /Q1/ ;", element.GetLine(3));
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
  EXPECT_EQ(0, deck.ChangeElementValue(Element(5, 1.0f, "Q")));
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
  TempFile file("deck_kept.dat", "/t/\n 0\n5. 1 2 3 /Q/ ;\nSENTINEL\nSENTINEL\n");
  InputDeck deck(file.path());
  ASSERT_EQ(1, deck.ChangeElementValue(Element(5, 9.0f, "Q")));
  std::remove(file.path().c_str());
  // A folder in place of the file: the replace cannot succeed.
  ASSERT_TRUE(std::filesystem::create_directory(file.path()));
  std::string error;
  EXPECT_FALSE(deck.WriteDeck(&error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove(file.path());
}

// --- the plot's element dialog ---------------------------------------------

// The card changed is the element clicked: of several cards of one label
// the one at its place in the line as the engine runs it (a repeat
// block's card at each of its passes).
TEST(InputDeckChangeElement, ChangesTheCardOfTheElementClicked) {
  TempFile file("deck_element.dat",
                "/t/\n 0\n  5.01  0.25000  12.3456   3.0 /QA/ ; (comment)\n"
                "5. 0.25 12.3456 3.0 /QA/ ;\n"
                "9. 2. ;\n19. 0.5 2.0 /SL/ ;\n9. 0. ;\n"
                "5.0A 0.25 12.3456 3.0 /QB/ ;\n"
                "19. 0.5 2.0 /SL/ ;\n"
                "SENTINEL\n");
  struct Case {
    InputDeck::ElementChange change;
    int32_t line;        // the line changed, -1 none
    std::string changed;
  } cases[] = {
      {Element(5, 9.5f, "QA"), 2, "5.01 0.25 9.5 3. /QA/ ; (comment)"},
      {Element(5, 9.5f, "QA", 1), 3, "5. 0.25 9.5 3. /QA/ ;"},
      {Element(19, -4.0f, "SL", 0), 5, "19. 0.5 -4. /SL/ ;"},
      {Element(19, -4.0f, "SL", 1), 5, "19. 0.5 -4. /SL/ ;"},  // the block's second pass
      {Element(19, -4.0f, "SL", 2), 8, "19. 0.5 -4. /SL/ ;"},
      // A letter among the vary digits is a vary code like any other.
      {Element(5, 7.0f, "QB"), 7, "5.0A 0.25 7. 3. /QB/ ;"},
      {Element(5, 9.5f, "QA", 2), -1, ""},
      // The run's length is the card's: it is the element clicked; another
      // length is a deck changed since the run.
      {WithLength(Element(5, 9.5f, "QA", 1), 0.25f), 3, "5. 0.25 9.5 3. /QA/ ;"},
      {WithLength(Element(5, 9.5f, "QA", 1), 0.26f), -1, ""},
      {Element(5, 9.5f, "qa"), -1, ""},
      {Element(18, 9.5f, "QA"), -1, ""},
      {Element(5, 9.5f, "QC"), -1, ""},
      {Element(0, 9.5f, "QA"), -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change.label + " " + std::to_string(c.change.occurrence));
    InputDeck deck(file.path());
    const std::string before = Joined(deck);
    std::string why = "old";
    EXPECT_EQ(c.line >= 0 ? 1 : 0, deck.ChangeElementValue(c.change, &why));
    EXPECT_EQ("", why);
    if (c.line >= 0) {
      EXPECT_EQ(c.changed, deck.GetLine(c.line));
      EXPECT_EQ(c.line, deck.GetCursor());
    } else {
      EXPECT_EQ(before, Joined(deck));
    }
  }
}

// A bend that carries an angle gets the angle the new field gives; an
// electrostatic prism holds no field, and a card the readers do not take
// takes none: both are refused with the reason.
TEST(InputDeckChangeElement, BendModesAndCardsThatTakeNoField) {
  const std::string head = "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n";
  struct Case {
    const char* why;
    std::string body;
    InputDeck::ElementChange change;
    std::string changed;  // the body afterwards
    std::string reason;
  } cases[] = {
      {"a field", "4. 1.6 9.74 0. /B1/ ;\n", Element(4, 5.0f, "B1", 0, 4.83027f), "4. 1.6 5. 0. /B1/ ;\n", ""},
      {"an angle: 22.5 degrees at 4.83027 kG, 5 kG gives 23.29062", "13. 48. ;\n4. 1.6 22.5 0. /B1/ ;\n",
       Element(4, 5.0f, "B1", 0, 4.83027f), "13. 48. ;\n4. 1.6 23.290625 0. /B1/ ;\n", ""},
      {"a field again after 13. 47.", "13. 48. ;\n13. 47. ;\n4. 1.6 9.74 0. /B1/ ;\n",
       Element(4, 5.0f, "B1", 0, 4.83027f), "13. 48. ;\n13. 47. ;\n4. 1.6 5. 0. /B1/ ;\n", ""},
      {"an angle whose field is 0", "13. 48. ;\n4. 1.6 0. 0. /B1/ ;\n", Element(4, 5.0f, "B1", 0, 0.0f),
       "13. 48. ;\n4. 1.6 0. 0. /B1/ ;\n",
       "*BEND* /B1/ has no field to take its new angle from: FOR001.DAT is unchanged."},
      {"an electrostatic prism", "16. 94. ;\n4. 1.6 22.5 0. /B1/ ;\n", Element(4, 5.0f, "B1", 0, 0.3f),
       "16. 94. ;\n4. 1.6 22.5 0. /B1/ ;\n", "*E-PRISM* /B1/ holds an angle and no field: FOR001.DAT is unchanged."},
      {"a card the readers do not take", "5. 0.2 1O.0 5.0 /Q1/ ;\n", Element(5, 5.0f, "Q1"),
       "5. 0.2 1O.0 5.0 /Q1/ ;\n", "Card not read, not changed: 5. 0.2 1O.0 5.0 /Q1/ ;"},
      {"a Wien filter", "21. 1.0 0.5 /W1/ ;\n", Element(21, 0.75f, "W1"), "21. 1. 0.75 /W1/ ;\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile file("deck_element_modes.dat", head + c.body + "SENTINEL\nSENTINEL\n");
    InputDeck deck(file.path());
    std::string why;
    EXPECT_EQ(c.reason.empty() ? 1 : 0, deck.ChangeElementValue(c.change, &why));
    EXPECT_EQ(c.reason, why);
    EXPECT_EQ(head + c.changed + "SENTINEL\nSENTINEL\n", Joined(deck));
  }
}

// The element dialog finds its card in every shape the readers take, the
// label as the record holds it (four characters, a blank inside too), and
// changes the field where it stands.
TEST(InputDeckChangeElement, EveryCardShapeGetsItsNewField) {
  struct Case {
    const char* why;
    std::string card;
    int32_t type;
    float length, fourth;
    const char* label;
    std::string changed;
  } cases[] = {
      {"a label holding a blank", "5.01 0.3 4.1 50. /Q T1/ ;", 5, 0.3f, 50.0f, "Q T1", "5.01 0.3 9.5 50. /Q T1/ ;"},
      {"the record's four columns", "5.01 0.3 4.1 50. /Q1/ ;", 5, 0.3f, 50.0f, "Q1  ", "5.01 0.3 9.5 50. /Q1/ ;"},
      {"over two lines", "5.01 0.30\n   4.10 50.0 /QT3/ ;", 5, 0.3f, 50.0f, "QT3", "5.01 0.30\n   9.5 50.0 /QT3/ ;"},
      {"a comment between values", "5.01 0.40 (trim) -5.20 50.0 /QT2/ ;", 5, 0.4f, 50.0f, "QT2",
       "5.01 0.40 (trim) 9.5 50.0 /QT2/ ;"},
      {"behind another card", "3. 0.25 ; 4. 1.6 9.74 0. /B1/ ;", 4, 1.6f, 0.0f, "B1", "3. 0.25 ; 4. 1.6 9.5 0. /B1/ ;"},
      {"a short card", "5. 30. -4.10 /QZ/ ;", 5, 30.0f, 5.0f, "QZ", "5. 30. 9.5 /QZ/ ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string head = "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n";
    const std::string tail = "\n3. 1.0 /D1/ ;\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_element_shapes.dat", head + c.card + tail);
    InputDeck deck(file.path());
    EXPECT_EQ(1, deck.ChangeElementValue(Element(c.type, 9.5f, c.label)));
    EXPECT_EQ(head + c.changed + tail, Joined(deck));
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_TRUE(ReadsLikeBefore(head + c.card + tail, ReadBytes(file.path())));
  }
}

// --- quadrupole fields -------------------------------------------------------

// A triplet and a sextupole whose third quadrupole is written over two
// lines: each card gets the field of its own row.
const char kTripletAndSextupole[] =
    "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n3. 1.5 /D1/ ;\n5.01 0.30 4.10 50.0 /QT1/ ;\n"
    "5.01 0.40 (trim) -5.20 50.0 /QT2/ ;\n5.01 0.30\n   4.10 50.0 /QT3/ ;\n19. 0.3 4.0 /S1/ ;\n"
    "18. 0.2 1.5 50.0 /SX1/ ;\nSENTINEL\nSENTINEL\n";

TEST(InputDeckCarryOver, QuadFieldsGoIntoTheirOwnCards) {
  TempFile file("deck_quads.dat", kTripletAndSextupole);
  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "QT1", 8.7524), QuadRow("*QUAD*", "QT2", -7.1234), QuadRow("*QUAD*", "QT3", 5.4885),
                QuadRow("*SOLO*", "S1", 3.21), QuadRow("*SEXT*", "SX1", 1.25)};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  const std::vector<std::string> expected = {
      "FOR001.DAT <= QT1 =  8.75240 kG <= FOR002.DAT", "FOR001.DAT <= QT2 = -7.12340 kG <= FOR002.DAT",
      "FOR001.DAT <= QT3 =  5.48850 kG <= FOR002.DAT", "FOR001.DAT <= S1 =  3.21000 kG <= FOR002.DAT",
      "FOR001.DAT <= SX1 =  1.25000 kG <= FOR002.DAT"};
  EXPECT_EQ(expected, RunAll(deck, 0));
  EXPECT_EQ("5.01 0.3 8.7524 50. /QT1/ ;", deck.GetLine(4));
  EXPECT_EQ("5.01 0.40 (trim) -7.1234 50.0 /QT2/ ;", deck.GetLine(5)) << "the comment stays";
  EXPECT_EQ("5.01 0.30", deck.GetLine(6));
  EXPECT_EQ("   5.4885 50.0 /QT3/ ;", deck.GetLine(7));
  EXPECT_EQ("19. 0.3 3.21 /S1/ ;", deck.GetLine(8));
  EXPECT_EQ("18. 0.2 1.25 50. /SX1/ ;", deck.GetLine(9));
  EXPECT_EQ("3. 1.5 /D1/ ;", deck.GetLine(3));
  EXPECT_FALSE(deck.ChangeRefused());
  ASSERT_TRUE(deck.WriteDeck());
  EXPECT_TRUE(ReadsLikeBefore(kTripletAndSextupole, ReadBytes(file.path())));
}

// The records are in the units at the end of the line (the header's), each
// card is read in the units in force at it: a row's value goes from the one
// to the other, and the report says the card's unit. A unit the deck gives
// by its factor alone is the deck's own when the header names it; a unit
// the header names and nobody knows refuses the whole carry-over.
TEST(InputDeckCarryOver, ValuesGoFromTheRecordsUnitsToTheUnitsAtEachCard) {
  const std::string deck =
      "/u/\n 0\n1. 0.2 1.5 0.2 1.5 0.5 0.05 0.59 /BM/ ;\n5. 0.3 4.0 5. /Q1/ ;\n15. 9. /XX/ 0.5 ;\n"
      "5. 0.3 4.0 5. /Q2/ ;\n15. 9. /T/ ;\n3. 1.0 /D1/ ;\nSENTINEL\nSENTINEL\n";
  std::vector<std::string> header = {"MM", "MR", "MM", "MR", "MM", "PC", "DEG", "M", "T", "MO", "GEV"};
  auto quadRow = [](const char* label, float tesla) {
    InputDeck::OutputRow row = QuadRow("*QUAD*", label, tesla, "T");
    row.unitClass = units::kField;
    return row;
  };
  {
    TempFile file("deck_units_rows.dat", deck);
    Rows rows;
    rows.quads = {quadRow("Q1", 0.45f), quadRow("Q2", 0.1f)};
    InputDeck edited(file.path());
    edited.SetOutputRows(rows.Source());
    edited.SetOutputUnits(units::HeaderUnits(header));
    const std::vector<std::string> expected = {"FOR001.DAT <= Q1 =  4.50000 kG <= FOR002.DAT",
                                               "FOR001.DAT <= Q2 =  2.00000 XX <= FOR002.DAT"};
    EXPECT_EQ(expected, RunAll(edited, 0));
    EXPECT_EQ("5. 0.3 4.5 5. /Q1/ ;", edited.GetLine(3)) << "kG at the card";
    EXPECT_EQ("5. 0.3 2. 5. /Q2/ ;", edited.GetLine(5)) << "XX: 0.5 kG";
    EXPECT_FALSE(edited.ChangeRefused());
  }
  {
    // The header's field unit is the deck's own factor unit.
    TempFile file("deck_units_factor.dat", deck.substr(0, deck.find("15. 9. /T/ ;\n")) + "3. 1.0 /D1/ ;\nSENTINEL\nSENTINEL\n");
    Rows rows;
    rows.quads = {quadRow("Q1", 9.0f), quadRow("Q2", 3.0f)};
    header[8] = "XX";
    InputDeck edited(file.path());
    edited.SetOutputRows(rows.Source());
    edited.SetOutputUnits(units::HeaderUnits(header));
    RunAll(edited, 0);
    EXPECT_EQ("5. 0.3 4.5 5. /Q1/ ;", edited.GetLine(3));
    EXPECT_EQ("5. 0.3 3. 5. /Q2/ ;", edited.GetLine(5));
    EXPECT_FALSE(edited.ChangeRefused());
  }
  {
    TempFile file("deck_units_unknown.dat", deck);
    Rows rows;
    rows.quads = {quadRow("Q1", 9.0f), quadRow("Q2", 3.0f)};
    header[8] = "YY";
    InputDeck edited(file.path());
    edited.SetOutputRows(rows.Source());
    edited.SetOutputUnits(units::HeaderUnits(header));
    const std::vector<std::string> reports = RunAll(edited, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ("FOR001.DAT is unchanged: the run's unit YY is not known, its values cannot be taken to the cards' units",
              reports[0]);
    EXPECT_TRUE(edited.ChangeRefused());
    EXPECT_EQ(deck, Joined(edited));
  }
}

// The rows follow the line as the engine runs it: a repeat block's cards
// take the rows of its first pass, two cards of one label each their own.
// A row that meets a card of another label or type, a row without a card
// and a card without a row refuse the whole carry-over: the console says
// where it stopped, and nothing is offered for writing.
TEST(InputDeckCarryOver, QuadFieldsArePairedWithTheCardsTheRunComputedThemFor) {
  const std::string stop = "Carry-over stopped at: ";
  struct Case {
    const char* why;
    std::string body;
    std::vector<InputDeck::OutputRow> rows;
    std::vector<std::string> reports;
    std::vector<std::string> lines;  // the body's lines afterwards
    bool refused;
  } cases[] = {
      {"a quadrupole missing from the deck: its row meets the sextupole",
       "5.01 0.30 4.10 50.0 /QT1/ ;\n18. 0.2 1.5 50.0 /SX1/ ;\n",
       {QuadRow("*QUAD*", "QT1", 8.7524f), QuadRow("*QUAD*", "QT3", 5.4885f), QuadRow("*SEXT*", "SX1", 1.25f)},
       {"FOR001.DAT <= QT1 =  8.75240 kG <= FOR002.DAT", "FOR001.DAT: /SX1/ <--- label mismatch --> /QT3/ :FOR002.DAT",
        stop + "18. 0.2 1.5 50.0 /SX1/ ;"},
       {"5.01 0.3 8.7524 50. /QT1/ ;", "18. 0.2 1.5 50.0 /SX1/ ;"}, true},
      {"one label, another type", "18. 0.2 1.5 50.0 /QT3/ ;\n5. 0.2 1. 5. /Q4/ ;\n",
       {QuadRow("*QUAD*", "QT3", 5.4885f), QuadRow("*QUAD*", "Q4", 2.0f)},
       {"FOR001.DAT: *SEXT* /QT3/ <--- type mismatch --> *QUAD* /QT3/ :FOR002.DAT", stop + "18. 0.2 1.5 50.0 /QT3/ ;"},
       {"18. 0.2 1.5 50.0 /QT3/ ;", "5. 0.2 1. 5. /Q4/ ;"}, true},
      {"a labelled card and a row without one", "5. 0.2 1. 5. /QX/ ;\n", {QuadRow("*QUAD*", "", 2.0f)},
       {"FOR001.DAT: /QX/ <--- label mismatch --> // :FOR002.DAT", stop + "5. 0.2 1. 5. /QX/ ;"},
       {"5. 0.2 1. 5. /QX/ ;"}, true},
      {"a row too many", "5. 0.2 1. 5. /Q1/ ;\n", {QuadRow("*QUAD*", "Q1", 2.5f), QuadRow("*QUAD*", "Q9", 1.0f)},
       {"FOR001.DAT <= Q1 =  2.50000 kG <= FOR002.DAT", "No card of FOR001.DAT for *QUAD* /Q9/ of FOR002.DAT"},
       {"5. 0.2 2.5 5. /Q1/ ;"}, true},
      {"a card too many", "5. 0.2 1. 5. /Q1/ ;\n19. 0.3 4.0 /S1/ ;\n", {QuadRow("*QUAD*", "Q1", 2.5f)},
       {"FOR001.DAT <= Q1 =  2.50000 kG <= FOR002.DAT", "No result in FOR002.DAT for: 19. 0.3 4.0 /S1/ ;"},
       {"5. 0.2 2.5 5. /Q1/ ;", "19. 0.3 4.0 /S1/ ;"}, true},
      {"both without a label", "5. 0.2 1. 5. ;\n", {QuadRow("*QUAD*", "", 2.0f)},
       {"FOR001.DAT <=  =  2.00000 kG <= FOR002.DAT"}, {"5. 0.2 2. 5. ;"}, false},
      {"two cards of one label take their rows in order", "5. 0.2 1. 5. /Q1/ ;\n5. 0.2 -1. 5. /Q1/ ;\n",
       {QuadRow("*QUAD*", "Q1", 2.5f), QuadRow("*QUAD*", "Q1", -2.25f)},
       {"FOR001.DAT <= Q1 =  2.50000 kG <= FOR002.DAT", "FOR001.DAT <= Q1 = -2.25000 kG <= FOR002.DAT"},
       {"5. 0.2 2.5 5. /Q1/ ;", "5. 0.2 -2.25 5. /Q1/ ;"}, false},
      {"a repeat block: its cards take the rows of its first pass",
       "9. 2. ;\n5.01 0.3 4.0 50. /QF/ ;\n3. 0.5 ;\n5. 0.3 -4.0 50. /QD/ ;\n9. 0. ;\n5.01 0.3 3.0 50. /QX/ ;\n",
       {QuadRow("*QUAD*", "QF", 4.25f), QuadRow("*QUAD*", "QD", -4.0f), QuadRow("*QUAD*", "QF", 4.25f),
        QuadRow("*QUAD*", "QD", -4.0f), QuadRow("*QUAD*", "QX", 3.3003f)},
       {"FOR001.DAT <= QF =  4.25000 kG <= FOR002.DAT", "FOR001.DAT <= QD = -4.00000 kG <= FOR002.DAT",
        "FOR001.DAT <= QX =  3.30030 kG <= FOR002.DAT"},
       {"9. 2. ;", "5.01 0.3 4.25 50. /QF/ ;", "3. 0.5 ;", "5. 0.3 -4.0 50. /QD/ ;", "9. 0. ;",
        "5.01 0.3 3.3003 50. /QX/ ;"},
       false},
      {"nested repeat blocks", "9. 2. ;\n9. 2. ;\n5. 0.3 4.0 50. /QF/ ;\n9. 0. ;\n5. 0.3 1.0 50. /QM/ ;\n9. 0. ;\n",
       {QuadRow("*QUAD*", "QF", 4.5f), QuadRow("*QUAD*", "QF", 4.5f), QuadRow("*QUAD*", "QM", 1.5f),
        QuadRow("*QUAD*", "QF", 4.5f), QuadRow("*QUAD*", "QF", 4.5f), QuadRow("*QUAD*", "QM", 1.5f)},
       {"FOR001.DAT <= QF =  4.50000 kG <= FOR002.DAT", "FOR001.DAT <= QM =  1.50000 kG <= FOR002.DAT"},
       {"9. 2. ;", "9. 2. ;", "5. 0.3 4.5 50. /QF/ ;", "9. 0. ;", "5. 0.3 1.5 50. /QM/ ;", "9. 0. ;"}, false},
      {"a repeat pass that meets another card", "9. 2. ;\n5. 0.3 4.0 50. /QF/ ;\n9. 0. ;\n5. 0.3 1.0 50. /QM/ ;\n",
       {QuadRow("*QUAD*", "QF", 4.5f), QuadRow("*QUAD*", "QM", 1.5f), QuadRow("*QUAD*", "QM", 1.5f)},
       {"FOR001.DAT <= QF =  4.50000 kG <= FOR002.DAT", "FOR001.DAT: /QF/ <--- label mismatch --> /QM/ :FOR002.DAT",
        stop + "5. 0.3 4.0 50. /QF/ ;"},  // the card as the deck holds it
       {"9. 2. ;", "5. 0.3 4.5 50. /QF/ ;"}, true},
      {"a label holding a blank, an electrostatic quadrupole", "5. 0.2 1. 5. /Q T1/ ;\n16. 96. ;\n5. 0.2 1. 5. /QE/ ;\n",
       {QuadRow("*QUAD*", "Q T1", 2.5f), QuadRow("*E-QUAD*", "QE", 0.75f, "kV/cm")},
       {"FOR001.DAT <= Q T1 =  2.50000 kG <= FOR002.DAT", "FOR001.DAT <= QE =  0.75000 kV/cm <= FOR002.DAT"},
       {"5. 0.2 2.5 5. /Q T1/ ;", "16. 96. ;", "5. 0.2 0.75 5. /QE/ ;"}, false},
      {"a fit sequence's cards are no cards of the run's line",
       "5. 0.2 1. 5. /Q1/ ;\nSENTINEL\n -1\n 5.01 /Q1/ ;\n5. 0.2 1. 5. /Q2/ ;\n",
       {QuadRow("*QUAD*", "Q1", 2.5f)}, {"FOR001.DAT <= Q1 =  2.50000 kG <= FOR002.DAT"},
       {"5. 0.2 2.5 5. /Q1/ ;", "SENTINEL", " -1", " 5.01 /Q1/ ;", "5. 0.2 1. 5. /Q2/ ;"}, false},
      {"a field no fit changed: the card keeps its text and its comment",
       "5.01 0.30 4.10 50.0 /QT1/ ; (QT1 matched at 150 MeV)\n", {QuadRow("*QUAD*", "QT1", 4.1f)},
       {"FOR001.DAT <= QT1 =  4.10000 kG <= FOR002.DAT"}, {"5.01 0.30 4.10 50.0 /QT1/ ; (QT1 matched at 150 MeV)"},
       false},
      {"a field more digits than five decimals keep is written and listed with them",
       "5.01 0.30 4.10 50.0 /QT1/ ;\n", {QuadRow("*QUAD*", "QT1", 0.245983f, "T")},
       {"FOR001.DAT <= QT1 = 0.245983 T <= FOR002.DAT"}, {"5.01 0.3 0.245983 50. /QT1/ ;"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile file("deck_quad_stop.dat", "/t/\n 0\n" + c.body + "SENTINEL\nSENTINEL\n");
    Rows rows;
    rows.quads.assign(c.rows.begin(), c.rows.end());
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    EXPECT_EQ(c.reports, RunAll(deck, 0));
    EXPECT_EQ(c.refused, deck.ChangeRefused());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i], deck.GetLine(static_cast<int32_t>(i + 2)));
  }
}

// --- initial beam ------------------------------------------------------------

TEST(InputDeckCarryOver, BeamValuesGoIntoTheHeadCards) {
  // The matrix row in its long form: its first line, then 21 more values.
  const std::string longRow = "14. 0.0 0.0 0.0 0.0 0.0 0.0 1. 0\n 1 2 3 4 5 6\n 1 2 3 4 5\n 1 2 3 4\n 1 2 3\n 1 2\n 1 /LR/ ;\n";
  TempFile file("deck_beam.dat",
                "/t/\n 0\n1.1 0.1 0.2 0.3 0.4 7.5 0.6 0.5 /BM/ ; (beam)\n"
                "12. .1 .2 .3 .4 .5 .6 .7 .8 .9 .1 .2 .3 .4 .5 .6 ;\n" + longRow +
                "14. 1 2 3 4 5 6 3. ;\n14. 1 2 3 4 5 6 2.\n /M2/ ;\n14. 1 2 3 4 5 6 2. /M3/\nSENTINEL\nSENTINEL\n");
  Rows rows;
  // The matrix record the run gives is that of the third matrix card: R16
  // goes into the first row of its matrix, R26 into the second.
  rows.beam = {BeamRow("x      0.150 cm"), BeamRow("emittance  1.0 mm.mrad"), BeamRow("x'    -0.250 mrad"),
               BeamRow("y 1.000 cm"),      BeamRow("r12 0.500"),              BeamRow("r34 -0.500"),
               BeamRow("R16 1.250", 2),    BeamRow("R26 2.5", 2),             BeamRow("p 1.20000 GeV/c"),
               BeamRow("bad"),             BeamRow("dp/p 0.100 %")};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> reports = RunAll(deck, 1);
  std::vector<std::string> expected = {
      "x      0.150 cm", "x'    -0.250 mrad", "y 1.000 cm", "r12 0.500", "r34 -0.500", "R16 1.250",
      "R26 2.5", "p 1.20000 GeV/c", "dp/p 0.100 %",
      // y' was not in the output: the card keeps its own.
      "1.1 0.15 -0.25 1. 0.4 7.5 0.1 1.2 /BM/ ;",
      "12. 0.5 0.2 0.3 0.4 0.5 -0.5 0.7 0.8 0.9 0.1 0.2 0.3 0.4 0.5 0.6 ;",
      "14. 0.0 0.0 0.0 0.0 0.0 1.25 1. 0 1 2 3 4 5 6 1 2 3 4 5 1 2 3 4 1 2 3 1 2 1 /LR/ ;",
      "14. 1 2 3 4 5 2.5 2. /M2/ ;"};
  EXPECT_EQ(expected, reports);
  EXPECT_FALSE(deck.ChangeRefused());
  EXPECT_EQ(reports[9] + " (beam)", deck.GetLine(2)) << "the comment behind it stays";
  EXPECT_EQ("14. 0.0 0.0 0.0 0.0 0.0 1.25 1. 0", deck.GetLine(4)) << "its first line goes on below";
  EXPECT_EQ(" 1 2 3 4 5 6", deck.GetLine(5));
  EXPECT_EQ("14. 1 2 3 4 5 6 3. ;", deck.GetLine(11));
  EXPECT_EQ("14. 1 2 3 4 5 2.5 2.", deck.GetLine(12));
  EXPECT_EQ(" /M2/ ;", deck.GetLine(13));
  EXPECT_EQ("14. 1 2 3 4 5 6 2. /M3/", deck.GetLine(14));
}

TEST(InputDeckCarryOver, BeamCardKeepsItsVaryDigitsAndClosingToken) {
  TempFile file("deck_beamtoken.dat", "/t/\n 0\n1.0123 0 0 0 0 0 0 0.5 /BM/;\n1. 0 0 0 0 0 0 ;\nSENTINEL\n");
  Rows rows;
  rows.beam = {BeamRow("p 0.75 GeV/c")};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  RunAll(deck, 1);
  EXPECT_EQ("1.0123 0. 0. 0. 0. 0. 0. 0.75 /BM/;", deck.GetLine(2));
  EXPECT_EQ("1. 0 0 0 0 0 0 ;", deck.GetLine(3));  // too short a card: no made-up values
}

// The initial beam goes into the beam card the run computed it from,
// wherever it stands; a run without a beam has nothing to carry over.
TEST(InputDeckCarryOver, TheBeamGoesIntoTheRunsBeamCard) {
  std::string far = "/t/\n 0\n";
  for (int i = 0; i < 22; ++i) far += "16. 5. 1. ;\n";
  far += "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;\nSENTINEL\n";
  const std::string two = "/t/\n 0\n1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B0/ ;\n1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B1/ ;\n"
                          "3. 1. ;\nSENTINEL\n";
  struct Case {
    const char* why;
    std::string deck;
    std::vector<InputDeck::OutputRow> rows;
    std::vector<std::string> reports;
    int32_t line;
    std::string changed;
    bool refused;
  } cases[] = {
      {"beyond line 20", far, {BeamRow("x 9.0 cm")}, {"x 9.0 cm", "1. 9. 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;"}, 24,
       "1. 9. 0.2 0.3 0.4 0.5 0.6 0.5 /B/ ;", false},
      {"the second of two beam cards", two, {BeamRow("x 9.0 cm", 1)}, {"x 9.0 cm", "1. 9. 0.2 0.3 0.4 0.5 0.6 0.5 /B1/ ;"},
       3, "1. 9. 0.2 0.3 0.4 0.5 0.6 0.5 /B1/ ;", false},
      {"a beam card the deck does not have", two, {BeamRow("x 9.0 cm", 2)},
       {"x 9.0 cm", "No card of FOR001.DAT for *BEAM* of FOR002.DAT"}, 2, "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B0/ ;", true},
      {"no beam in the run", two, {}, {"No data of this type found!"}, 2, "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B0/ ;", true},
      {"nothing fitted: the card keeps its text", two,
       {BeamRow("x 0.1 cm"), BeamRow("x' 0.2 mrad"), BeamRow("p 0.5 GeV/c")},
       {"x 0.1 cm", "x' 0.2 mrad", "p 0.5 GeV/c", "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B0/ ;"}, 2,
       "1. 0.1 0.2 0.3 0.4 0.5 0.6 0.5 /B0/ ;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile file("deck_beam_card.dat", c.deck);
    Rows rows;
    rows.beam.assign(c.rows.begin(), c.rows.end());
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    EXPECT_EQ(c.reports, RunAll(deck, 1));
    EXPECT_EQ(c.refused, deck.ChangeRefused());
    EXPECT_EQ(c.changed, deck.GetLine(c.line));
  }
}

// --- lengths -----------------------------------------------------------------

TEST(InputDeckCarryOver, LengthsByLabel) {
  TempFile file("deck_lengths.dat",
                "/t/\n 0\n3. 0.5 ;\n3. 1.0 /D1/ ;\n5.01 0.2 10 5 /Q1/ ;\n5. 0.3\n 10 5 /Q T2/ ;\n"
                "19. 0.3 2 /S1/ ;\n4. 1.0 12.0 0.0 /BX/ ;\n3. 2.0 /D3/ ;\nSENTINEL\n");
  Rows rows;
  rows.elements = {ElementRow("*DRIFT*", "", 1.25),  // an element without a label is no row
                   ElementRow("*DRIFT*", "D1", 1.25), ElementRow("*QUAD*", "Q1", 0.2), ElementRow("*MARK*", "M1", 0.0),
                   ElementRow("*QUAD*", "Q T2", 0.35), ElementRow("*SOLO*", "S1", 0.35), ElementRow("*BEND*", "B1", 1.0),
                   ElementRow("*DRIFT*", "D3", 2.5)};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> expected = {"Length modified in line: 3. 1.25 /D1/ ;",
                                       "Length modified in line: 5. 0.35 10 5 /Q T2/ ;",
                                       "Length modified in line: 19. 0.35 2. /S1/ ;", "BX <== label mismatch ==> B1",
                                       "Carry-over stopped at: 4. 1.0 12.0 0.0 /BX/ ;"};
  EXPECT_EQ(expected, RunAll(deck, 2));
  EXPECT_TRUE(deck.ChangeRefused());
  EXPECT_EQ("3. 0.5 ;", deck.GetLine(2));
  EXPECT_EQ("5.01 0.2 10 5 /Q1/ ;", deck.GetLine(4));
  EXPECT_EQ("5. 0.35", deck.GetLine(5)) << "over two lines, changed in its place";
  EXPECT_EQ("4. 1.0 12.0 0.0 /BX/ ;", deck.GetLine(8));
  EXPECT_EQ("3. 2.0 /D3/ ;", deck.GetLine(9)) << "after the stop no row is paired";
}

TEST(InputDeckCarryOver, LengthsStopAtACardOfAnotherType) {
  TempFile file("deck_length_types.dat",
                "/t/\n 0\n16. 96. ;\n5. 0.2 1. 5. /QE/ ;\n16. 94. ;\n4. 0.7 30. 0. /PR/ ;\n"
                "3. 1.0 /X1/ ;\n3. 1.0 /D2/ ;\nSENTINEL\n");
  Rows rows;
  rows.elements = {ElementRow("*E-QUAD*", "QE", 0.25), ElementRow("*E-PRISM*", "PR", 0.75),
                   ElementRow("*QUAD*", "X1", 1.5), ElementRow("*DRIFT*", "D2", 2.0)};
  InputDeck deck(file.path());
  deck.SetOutputRows(rows.Source());
  std::vector<std::string> expected = {"Length modified in line: 5. 0.25 1. 5. /QE/ ;",
                                       "Length modified in line: 4. 0.75 30. 0. /PR/ ;",
                                       "*DRIFT* X1 <== type mismatch ==> *QUAD* X1",
                                       "Carry-over stopped at: 3. 1.0 /X1/ ;"};
  EXPECT_EQ(expected, RunAll(deck, 2));
  EXPECT_TRUE(deck.ChangeRefused());
  EXPECT_EQ("3. 1.0 /X1/ ;", deck.GetLine(6));
  EXPECT_EQ("3. 1.0 /D2/ ;", deck.GetLine(7));
}

TEST(InputDeckCarryOver, NoModifiedLength) {
  TempFile file("deck_samelengths.dat", "/t/\n 0\n3. 1.0 /D1/ ;\n5. 0.2 1 5 /Q1/ ;\nSENTINEL\n");
  Rows rows;
  rows.elements = {ElementRow("*DRIFT*", "D1", 1.0), ElementRow("*QUAD*", "Q1", 0.2f)};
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
                "16. 96. ;\n5. 0.2 4 5 /QE/ ;\n16. 95. ;\n16. 94. ;\n4. 0.7 30. 0. /PR/ ;\n16. 93. ;\n"
                "18. .1 2. 3. /SX/ ;\n19. 1 -1.5 /SO/ ;\n"
                "SENTINEL\n/fit/\n -1\n 5.01 /Q1/ ;\n5. 0.2 10.0 5.0 /QF/ ;\nSENTINEL\nSENTINEL\n");
  InputDeck deck(file.path());
  EXPECT_FLOAT_EQ(0.5f, deck.FindMomentum());
  EXPECT_EQ(2, deck.GetCursor()) << "back at the first card";
  EXPECT_FLOAT_EQ(1.0f, deck.GetMomentumFactor());
  EXPECT_EQ("  16.6782", FormatResText(6308, static_cast<double>(BrhoOfMomentum(0.5f, deck.GetMomentumFactor()))));
  deck.SetNewMomentum(1.0f);
  // A magnet before the beam card is scaled too: the beam's momentum is the
  // whole line's. Bends and prisms carrying angles are passed over; an
  // electrostatic quadrupole keeps its field and is listed (its strength
  // goes with p v, not with the ratio); the update card holds no field, the
  // fit sequence's full card is scaled as well.
  const std::vector<std::string> expected = {
      "Changing field of *QUAD*  /Q0  / from   3.0000 to   6.0000 kG",
      "1.100111 0.1 0.2 0.3 0.4 0.5 0.6 1. /B/ ;",
      "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG",
      "Changing field of *BEND*  /    / from  12.0000 to  24.0000 kG",
      "Not scaled, keeps its old field: 5. 0.2 4 5 /QE/ ;",
      "Changing field of *SEXT*  /SX  / from   2.0000 to   4.0000 kG",
      "Changing field of *SOLO*  /SO  / from  -1.5000 to  -3.0000 kG",
      "Changing field of *QUAD*  /QF  / from  10.0000 to  20.0000 kG",
      "Not scaled: 1 card(s) keep the old B*Rho.",
  };
  EXPECT_EQ(expected, RunAll(deck, 3));
  EXPECT_FALSE(deck.ChangeRefused());
  EXPECT_EQ("5. 0.2 6. 5. /Q0/ ;", deck.GetLine(2));
  EXPECT_EQ("5. 0.2 20. 5. /Q1/ ;", deck.GetLine(5));
  EXPECT_EQ("4. 1. 24. 0.5 ;", deck.GetLine(6));
  EXPECT_EQ("4. 1.0 30.0 0.0 /BA/ ;", deck.GetLine(8));
  EXPECT_EQ("5. 0.2 4 5 /QE/ ;", deck.GetLine(11));
  EXPECT_EQ("4. 0.7 30. 0. /PR/ ;", deck.GetLine(14));
  EXPECT_EQ(" 5.01 /Q1/ ;", deck.GetLine(21));
  EXPECT_EQ("5. 0.2 20. 5. /QF/ ;", deck.GetLine(22));
}

TEST(InputDeckBrho, UnitsCardMomentumFactor) {
  TempFile withUnits("deck_units.dat", "/t/\n 0\n15. 11. /MEV/ 0.001 ;\n1. 0 0 0 0 0 0 500. ;\nSENTINEL\n");
  InputDeck deck(withUnits.path());
  EXPECT_FLOAT_EQ(500.0f, deck.FindMomentum());
  EXPECT_FLOAT_EQ(0.001f, deck.GetMomentumFactor());

  TempFile after("deck_unitsafter.dat", "/t/\n 0\n1. 0 0 0 0 0 0 5. ;\n15. 11. /MEV/ 0.001 ;\nSENTINEL\n");
  InputDeck late(after.path());
  EXPECT_FLOAT_EQ(5.0f, late.FindMomentum());
  EXPECT_FLOAT_EQ(1.0f, late.GetMomentumFactor());
}

// The deck of the reproduction: a triplet whose middle quadrupole holds a
// comment between its values, and a bend; B-rho 39.36008 doubles p = 0.59.
const char kTripletDeck[] =
    "/Triplet/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n"
    "5.01 0.30 4.10 50.0 /QT1/ ;\n3. 0.25 ;\n5.01 0.40 (trim) -5.20 50.0 /QT2/ ;\n3. 0.25 ;\n"
    "5.01 0.30 4.10 50.0 /QT3/ ;\n3. 1.0 /D2/ ;\n4. 1.6 9.74 0. /B1/ ;\nSENTINEL\nSENTINEL\n";

TEST(InputDeckBrho, EveryMagnetOfTheDeckIsScaled) {
  TempFile file("deck_brho_triplet.dat", kTripletDeck);
  InputDeck deck(file.path());
  const float momentum = deck.FindMomentum();
  EXPECT_FLOAT_EQ(0.59f, momentum);
  float p = 0.0f;
  ASSERT_TRUE(MomentumOfBrhoText("39.36", "  19.6800", momentum, deck.GetMomentumFactor(), &p));
  deck.SetNewMomentum(p);
  FakeConsole console;
  EXPECT_TRUE(ListAskAndWrite(deck, 3, console, " "));
  const std::vector<std::string> expected = {
      "1. 2. 1.5 2. 1.5 5. 0.05 1.18 /BM/ ;",
      "Changing field of *QUAD*  /QT1 / from   4.1000 to   8.2000 kG",
      "Changing field of *QUAD*  /QT2 / from  -5.2000 to -10.4000 kG",
      "Changing field of *QUAD*  /QT3 / from   4.1000 to   8.2000 kG",
      "Changing field of *BEND*  /B1  / from   9.7400 to  19.4800 kG",
      "Updating FOR001.DAT [Y/N] ?", " ", "Writing new FOR001.DAT"};
  EXPECT_EQ(expected, console.lines);
  const std::string written = ReadBytes(file.path());
  EXPECT_EQ(WithCrLf("/Triplet/\n 0\n1. 2. 1.5 2. 1.5 5. 0.05 1.18 /BM/ ;\n"
                     "5.01 0.3 8.2 50. /QT1/ ;\n3. 0.25 ;\n5.01 0.40 (trim) -10.4 50.0 /QT2/ ;\n3. 0.25 ;\n"
                     "5.01 0.3 8.2 50. /QT3/ ;\n3. 1.0 /D2/ ;\n4. 1.6 19.48 0. /B1/ ;\nSENTINEL\nSENTINEL\n"),
            written);
  EXPECT_TRUE(ReadsLikeBefore(kTripletDeck, written));
}

// Every card the readers read whole is scaled, in every shape they take,
// and the scaling goes on past it; a card they do not read (it runs into
// the next one) is listed and keeps its field, and so does what it took
// in. The card between Q0 and Q1, as written and afterwards.
TEST(InputDeckBrho, OnlyCardsReadWholeAreScaled) {
  const std::string q1 = "5. 0.2 10.0 5.0 /Q1/ ;", q1Scaled = "5. 0.2 20. 5. /Q1/ ;";
  struct Case {
    const char* why;
    std::string card, scaled;
    std::string listed;  // the report of a card not read
  } cases[] = {
      {"a comment between values", "5.01 0.40 (trim) -5.20 50.0 /QT2/ ;", "5.01 0.40 (trim) -10.4 50.0 /QT2/ ;", ""},
      {"a quadrupole over two lines", "5.01 0.30\n   4.10 50.0 /QT3/ ;", "5.01 0.30\n   8.2 50.0 /QT3/ ;", ""},
      {"a bend over two lines", "4. 1.0 12.0\n 0.5 /BA/ ;", "4. 1.0 24.\n 0.5 /BA/ ;", ""},
      {"its semicolon on the next line", "5. 0.2 10.0 5.0 /QX/\n ;", "5. 0.2 20. 5.0 /QX/\n ;", ""},
      {"a short quadrupole", "5. 30. -4.10 ;", "5. 30. -8.2 ;", ""},
      {"a quadrupole with three fields", "5. 0.2 10.0 ;", "5. 0.2 20. ;", ""},
      {"a sextupole with three fields", "18. .1 2. ;", "18. .1 4. ;", ""},
      {"a solenoid with a comment", "19. 1. -1.5 (solenoid) /SO/ ;", "19. 1. -3. (solenoid) /SO/ ;", ""},
      {"a line holding two cards", "5.01 0.30 4.10 50.0 /QT1/ ; 3. 0.25 ;", "5.01 0.30 8.2 50.0 /QT1/ ; 3. 0.25 ;", ""},
      {"behind another card", "3. 0.25 ; 5. 0.2 -4.0 5.0 /QB/ ;", "3. 0.25 ; 5. 0.2 -8. 5.0 /QB/ ;", ""},
      {"two magnets on a line", "5. 0.2 1 5 /QA/ ; 5. 0.2 -1 5 /QB/ ;", "5. 0.2 2. 5 /QA/ ; 5. 0.2 -2. 5 /QB/ ;", ""},
      {"a letter vary code", "5.0A 0.2 10.0 5.0 /QV/ ;", "5.0A 0.2 20. 5. /QV/ ;", ""},
      {"a label holding a blank", "5. 0.2 10.0 5.0 /Q T1/ ;", "5. 0.2 20. 5. /Q T1/ ;", ""},
      {"a small field", "5. 0.2 1.234e-5 5.0 /QS/ ;", "5. 0.2 2.468E-05 5. /QS/ ;", ""},
      {"four fields, no ';': it runs into Q1", "5. 0.2 10.0 5.0", "5. 0.2 10.0 5.0",
       "Card not read, not changed: 5. 0.2 10.0 5.0 " + q1},
      {"a solenoid without its ';' runs into Q1", "19. 1. -1.5", "19. 1. -1.5",
       "Card not read, not changed: 19. 1. -1.5 " + q1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string head = "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 3.0 5.0 /Q0/ ;\n";
    const std::string tail = "\n" + q1 + "\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_brho_shape.dat", head + c.card + tail);
    InputDeck deck(file.path());
    ScaleToDoubleMomentum(deck);
    const std::vector<std::string> reports = RunAll(deck, 3);
    EXPECT_FALSE(deck.ChangeRefused());
    const bool listed = !c.listed.empty();
    EXPECT_EQ("/t/\n 0\n1. 0. 0. 0. 0. 0. 0. 1. /B/ ;\n5. 0.2 6. 5. /Q0/ ;\n" + c.scaled + "\n" +
                  (listed ? q1 : q1Scaled) + "\nSENTINEL\nSENTINEL\n",
              Joined(deck));
    ASSERT_GE(reports.size(), 3u);
    if (listed) {
      EXPECT_EQ(c.listed, reports[2]);
      EXPECT_EQ("Not scaled: 1 card(s) keep the old B*Rho.", reports.back());
    } else {
      EXPECT_EQ("Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG", reports.back());
    }
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_TRUE(ReadsLikeBefore(head + c.card + tail, ReadBytes(file.path())));
  }
}

// Every shape of the beam card that the engine reads takes the new
// momentum, the long form with its ninth field 0 too, and so does a later
// beam card, by the same ratio: no part of the line keeps the old B-rho.
TEST(InputDeckBrho, EveryBeamCardTakesTheNewMomentum) {
  struct Case {
    const char* why;
    std::string beam, scaled;
    std::string later, laterScaled;  // a beam card of a fit sequence
  } cases[] = {
      {"the long form", "1. 0 0 0 0 0 0 0.5 0 /B/ ;", "1. 0 0 0 0 0 0 1. 0 /B/ ;", "1. 0 0 0 0 0 0 0.25 0 ;",
       "1. 0 0 0 0 0 0 0.5 0 ;"},
      {"over two lines", "1. 0 0 0 0\n 0 0 0.5 /B/ ;", "1. 0 0 0 0\n 0 0 1. /B/ ;", "1. 1 1 1 1 1 1 0.75 ;",
       "1. 1. 1. 1. 1. 1. 1. 1.5 ;"},
      {"a comment before the momentum", "1. 0 0 0 0 0 0 (p) 0.5 /B/ ;", "1. 0 0 0 0 0 0 (p) 1. /B/ ;",
       "1. 0 0 0 0 0 0 0.25 ; 3. 1. ;", "1. 0 0 0 0 0 0 0.5 ; 3. 1. ;"},
      {"behind a special parameter", "16. 5. 2. ; 1. 0 0 0 0 0 0 0.5 /B/ ;", "16. 5. 2. ; 1. 0 0 0 0 0 0 1. /B/ ;",
       "1. 0 0 0 0 0 0 0.5 /B/ ;", "1. 0. 0. 0. 0. 0. 0. 1. /B/ ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string content = "/t/\n 0\n" + c.beam + "\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\n/fit/\n -1\n" + c.later +
                                "\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_brho_beam.dat", content);
    InputDeck deck(file.path());
    EXPECT_FLOAT_EQ(0.5f, deck.FindMomentum());
    deck.SetNewMomentum(1.0f);
    const std::vector<std::string> reports = RunAll(deck, 3);
    EXPECT_FALSE(deck.ChangeRefused());
    EXPECT_EQ("/t/\n 0\n" + c.scaled + "\n5. 0.2 20. 5. /Q1/ ;\nSENTINEL\n/fit/\n -1\n" + c.laterScaled +
                  "\nSENTINEL\nSENTINEL\n",
              Joined(deck));
    EXPECT_EQ(3u, reports.size()) << "two beam cards and the quadrupole, nothing listed";
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_TRUE(ReadsLikeBefore(content, ReadBytes(file.path())));
  }
}

// The list shows the field each magnet now has: a small one keeps a digit
// where four decimals show none, as the card keeps it.
TEST(InputDeckBrho, ASmallNewFieldIsListedWithItsDigits) {
  TempFile file("deck_brho_report.dat",
                "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 0.0004 5.0 /QS/ ;\nSENTINEL\nSENTINEL\n");
  InputDeck deck(file.path());
  deck.FindMomentum();
  deck.SetNewMomentum(0.05f);
  const std::vector<std::string> reports = RunAll(deck, 3);
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ("Changing field of *QUAD*  /QS  / from 0.0004000 to 4.000e-05 kG", reports[1]);
  EXPECT_EQ("5. 0.2 0.00004 5. /QS/ ;", deck.GetLine(3));
}

// A Zembra deck's own magnets: its octupole is scaled, a short quadrupole
// too; its separator, like a Wien filter, keeps its fields and is listed.
TEST(InputDeckBrho, ZembraMagnetsAreScaledToo) {
  TempFile file("deck_brho_zembra.dat",
                "/z/\n 10000\n1. 0 0 0 0 0 0 0.5 /B/ ;\n26. 0.2 3.0 5.0 /O1/ ;\n5. 30. -4.10 ;\n"
                "27. 0.5 1.0 2.0 /S1/ ;\nSENTINEL\nSENTINEL\n");
  InputDeck deck(file.path());
  ScaleToDoubleMomentum(deck);
  const std::vector<std::string> expected = {
      "1. 0. 0. 0. 0. 0. 0. 1. /B/ ;", "Changing field of *OCTU*  /O1  / from   3.0000 to   6.0000 kG",
      "Changing field of *QUAD*  /    / from  -4.1000 to  -8.2000 kG",
      "Not scaled, keeps its old field: 27. 0.5 1.0 2.0 /S1/ ;", "Not scaled: 1 card(s) keep the old B*Rho."};
  EXPECT_EQ(expected, RunAll(deck, 3));
  EXPECT_EQ("26. 0.2 6. 5. /O1/ ;", deck.GetLine(3));
  EXPECT_EQ("5. 30. -8.2 ;", deck.GetLine(4));
}

// A card that cannot be scaled is listed, the scaling goes on past it, and
// before the question the console says how many cards keep the old B-rho.
TEST(InputDeckBrho, CardsThatCannotBeScaledAreListed) {
  std::string longLine = "5. 0.2 9.99 5.0 /QL/ ; 3. 1.0 ;";
  longLine += " (" + std::string(132 - longLine.size() - 3, 'x') + ")";
  ASSERT_EQ(132u, longLine.size());
  struct Case {
    const char* why;
    std::string card, listed;
  } cases[] = {
      {"one value more than the shape", "5. 0.2 10.0 5.0 6.0 /QX/ ;",
       "Card not read, not changed: 5. 0.2 10.0 5.0 6.0 /QX/ ;"},
      {"a solenoid with a value more", "19. 1. -1.5 2.5 /SX/ ;", "Card not read, not changed: 19. 1. -1.5 2.5 /SX/ ;"},
      {"a word that is no number", "5. 0.2 1O.0 5.0 /QO/ ;", "Card not read, not changed: 5. 0.2 1O.0 5.0 /QO/ ;"},
      {"a Wien filter", "21. 1.0 0.5 /W1/ ;", "Not scaled, keeps its old field: 21. 1.0 0.5 /W1/ ;"},
      {"a line that would grow too long", longLine, "Card too long for a line, not changed: 5. 0.2 9.99 5.0 /QL/ ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string head = "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n";
    const std::string tail = "\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_brho_kept.dat", head + c.card + tail);
    InputDeck deck(file.path());
    ScaleToDoubleMomentum(deck);
    FakeConsole console;
    console.answer = 'Y';
    EXPECT_TRUE(ListAskAndWrite(deck, 3, console, " "));
    const std::vector<std::string> expected = {"1. 0. 0. 0. 0. 0. 0. 1. /B/ ;", c.listed,
                                               "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG",
                                               "Not scaled: 1 card(s) keep the old B*Rho.",
                                               "Updating FOR001.DAT [Y/N] ?", " ", "Writing new FOR001.DAT"};
    EXPECT_EQ(expected, console.lines);
    EXPECT_EQ(c.card, deck.GetLine(3));
  }
}

// A deck whose momentum cannot be scaled is refused whole: magnets scaled
// to a momentum that the beam card does not hold would be wrong, so
// nothing is offered for writing.
TEST(InputDeckBrho, ADeckWhoseMomentumCannotBeScaledIsRefused) {
  std::string longBeam = "1. 0 0 0 0 0 0 0.5 /B/ ; 3. 1.0 ;";
  longBeam += " (" + std::string(132 - longBeam.size() - 3, 'x') + ")";
  struct Case {
    const char* why;
    std::string beam;
    float newMomentum;
    std::string reason;
  } cases[] = {
      {"no beam card", "3. 1.0 ;", 1.0f, "No beam card with a momentum in FOR001.DAT, no scaling."},
      {"momentum 0", "1. 0 0 0 0 0 0 0. /B/ ;", 1.0f, "Momentum 0 on the beam card, no scaling: 1. 0 0 0 0 0 0 0. /B/ ;"},
      {"a beam card the readers refuse", "1. 0 0 0 0 0 0 0.5 /B/ /C/ ;", 1.0f,
       "Card not read, not changed: 1. 0 0 0 0 0 0 0.5 /B/ /C/ ;"},
      {"a beam card whose line would grow too long", longBeam, 0.55555f,
       "Card too long for a line, not changed: 1. 0 0 0 0 0 0 0.5 /B/ ;"},
      {"a momentum not positive", "1. 0 0 0 0 0 0 0.5 /B/ ;", -1.0f,
       "New momentum not positive as written, no scaling: -1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string content = "/t/\n 0\n5. 0.2 3.0 5.0 /Q0/ ;\n" + c.beam + "\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n";
    TempFile file("deck_brho_refused.dat", content);
    InputDeck deck(file.path());
    deck.FindMomentum();
    deck.SetNewMomentum(c.newMomentum);
    FakeConsole console;
    console.answer = 'Y';
    EXPECT_FALSE(ListAskAndWrite(deck, 3, console, " "));
    EXPECT_TRUE(deck.ChangeRefused());
    ASSERT_GE(console.lines.size(), 3u);
    EXPECT_NE(std::find(console.lines.begin(), console.lines.end(), c.reason), console.lines.end()) << console.lines[0];
    EXPECT_EQ("FOR001.DAT is not changed.", console.lines[console.lines.size() - 2]);
    EXPECT_EQ("Press any key to close this window.", console.lines.back());
    EXPECT_EQ(std::find(console.lines.begin(), console.lines.end(), "Updating FOR001.DAT [Y/N] ?"), console.lines.end());
    EXPECT_EQ(content, ReadBytes(file.path()));
  }
}

// What keeps the ratio of the momenta from being that of the fields: a
// Zembra deck's magnets are set for its design momentum, which goes with
// the beam's; a beam card of energies holds no momentum; behind an
// accelerating element the beam has another momentum, so the magnets there
// (and a fit sequence's card for one of them) keep their fields, listed; a
// ratio whose values the list cannot show is refused.
TEST(InputDeckBrho, MomentumChangesAndDesignMomentum) {
  struct Case {
    const char* why;
    std::string deck;
    float newMomentum;  // FindMomentum's momentum times 2 when 0
    float found;        // what FindMomentum finds
    std::vector<std::string> reports;
    bool refused;
  } cases[] = {
      {"a Zembra deck's design momentum",
       "/z/\n 100\n16. 11. 0.45 ;\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 4.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n", 0.0f, 0.45f,
       {"16. 11. 0.9 ;", "1. 0. 0. 0. 0. 0. 0. 1. /B/ ;", "Changing field of *QUAD*  /Q1  / from   4.0000 to   8.0000 kG"},
       false},
      {"a Zembra beam card of energies",
       "/z/\n 100\n16. 10. 1. ;\n16. 11. 0.45 ;\n1. 0 0 0 0 0 0 0.2 /B/ ;\n5. 0.2 4.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n",
       1.0f, 0.0f, {"The beam card holds energies (16. 10.), no momentum: no scaling."}, true},
      {"behind an accelerator section and an RF cavity",
       "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 4.0 5.0 /Q1/ ;\n11. 0.5 0.59 /AC/ ;\n5. 0.2 -4.0 5.0 /Q2/ ;\n"
       "23. 1.0 0. /RF/ ;\n19. 0.5 2.0 /S1/ ;\nSENTINEL\n -1\n5.01 0.2 -4.0 5.0 /Q2/ ;\n5. 0.2 4.0 5.0 /Q1/ ;\n"
       "SENTINEL\nSENTINEL\n",
       0.0f, 0.5f,
       {"1. 0. 0. 0. 0. 0. 0. 1. /B/ ;", "Changing field of *QUAD*  /Q1  / from   4.0000 to   8.0000 kG",
        "The momentum changes here, the magnets behind keep their fields: 11. 0.5 0.59 /AC/ ;",
        "Not scaled, behind a change of momentum: 5. 0.2 -4.0 5.0 /Q2/ ;",
        "Not scaled, behind a change of momentum: 19. 0.5 2.0 /S1/ ;",
        "Not scaled, behind a change of momentum: 5.01 0.2 -4.0 5.0 /Q2/ ;",
        "Changing field of *QUAD*  /Q1  / from   4.0000 to   8.0000 kG", "Not scaled: 3 card(s) keep the old B*Rho."},
       false},
      {"accelerating elements switched off or without a gain",
       "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n-11. 0.5 0.59 /AC/ ;\n11. 0.5 0. /A0/ ;\n23. 0. 0. /RF/ ;\n"
       "5. 0.2 -4.0 5.0 /Q2/ ;\nSENTINEL\nSENTINEL\n",
       0.0f, 0.5f, {"1. 0. 0. 0. 0. 0. 0. 1. /B/ ;", "Changing field of *QUAD*  /Q2  / from  -4.0000 to  -8.0000 kG"},
       false},
      {"fields the list cannot show", "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 4.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n",
       1.17e29f, 0.5f, {"The ratio 2.34e+29 gives values the list cannot show: no scaling."}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile file("deck_brho_momentum.dat", c.deck);
    InputDeck deck(file.path());
    const float found = deck.FindMomentum();
    EXPECT_FLOAT_EQ(c.found, found);
    if (found == 0.0f) {
      EXPECT_EQ(6386, deck.NoMomentumText());
    }
    deck.SetNewMomentum(c.newMomentum != 0.0f ? c.newMomentum : 2.0f * found);
    EXPECT_EQ(c.reports, RunAll(deck, 3));
    EXPECT_EQ(c.refused, deck.ChangeRefused());
  }
}

// The B-rho shown, entered again as it was, changes nothing: every card
// keeps its text.
TEST(InputDeckBrho, TheShownBrhoChangesNothing) {
  TempFile file("deck_brho_same.dat", kTripletDeck);
  InputDeck deck(file.path());
  const float momentum = deck.FindMomentum();
  const std::string shown = FormatResText(6308, static_cast<double>(BrhoOfMomentum(momentum, 1.0f)));
  float p = 0.0f;
  ASSERT_TRUE(MomentumOfBrhoText(shown, shown, momentum, deck.GetMomentumFactor(), &p));
  deck.SetNewMomentum(p);
  RunAll(deck, 3);
  EXPECT_EQ(std::string(kTripletDeck), Joined(deck));
}

// A tiny B-rho gives a momentum that five decimals would write as 0.: the
// card gets it in its exponent form, which the readers take as positive.
TEST(InputDeckBrho, ASmallMomentumKeepsItsValue) {
  TempFile file("deck_brho_small.dat", "/t/\n 0\n1. 0 0 0 0 0 0 0.5 /B/ ;\n5. 0.2 10.0 5.0 /Q1/ ;\nSENTINEL\nSENTINEL\n");
  InputDeck deck(file.path());
  float p = 0.0f;
  const float momentum = deck.FindMomentum();
  ASSERT_TRUE(MomentumOfBrhoText("0.0001", "  16.6780", momentum, deck.GetMomentumFactor(), &p));
  deck.SetNewMomentum(p);
  RunAll(deck, 3);
  EXPECT_FALSE(deck.ChangeRefused());
  EXPECT_EQ("1. 0. 0. 0. 0. 0. 0. 2.9979615E-06 /B/ ;", deck.GetLine(2));
  EXPECT_EQ("5. 0.2 5.995923E-05 5. /Q1/ ;", deck.GetLine(3));
  ASSERT_TRUE(deck.WriteDeck());
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(ReadBytes(file.path())));
  deck::Deck read;
  ASSERT_EQ(deck::DeckReadResult::Ok, deck::ReadDeck(lines, deck::DeckReaderLimits(), &read).status);
  EXPECT_GT(read.elements[0].card.Field(8), 0.0f);
  EXPECT_NEAR(2.99796e-6f, read.elements[0].card.Field(8), 1e-11f);
}

// A card whose semicolon stands on the next line keeps it there: closed on
// its first line, the lone ';' below would be a stray card that neither the
// keyword editor nor the engine reads.
TEST(InputDeckChanges, CardsOverTwoLinesAreChangedInTheirPlaces) {
  const std::string content =
      "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/\n;3. 1.5 /D1/ ;\n5. 0.2 10.0 5.0 /Q1/\n ;\n"
      "SENTINEL\nSENTINEL\n";
  TempFile file("deck_two_lines.dat", content);
  InputDeck brho(file.path());
  EXPECT_FLOAT_EQ(0.59f, brho.FindMomentum());
  brho.SetNewMomentum(1.18f);
  EXPECT_EQ((std::vector<std::string>{"1. 2.0 1.5 2.0 1.5 5.0 0.05 1.18 /BM/ ;",
                                      "Changing field of *QUAD*  /Q1  / from  10.0000 to  20.0000 kG"}),
            RunAll(brho, 3));
  EXPECT_EQ("/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 1.18 /BM/\n;3. 1.5 /D1/ ;\n5. 0.2 20. 5.0 /Q1/\n ;\nSENTINEL\nSENTINEL\n",
            Joined(brho));

  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "Q1", 12.3456)};
  rows.beam = {BeamRow("x 0.150 cm"), BeamRow("p 1.5 GeV/c")};
  InputDeck quads(file.path());
  quads.SetOutputRows(rows.Source());
  RunAll(quads, 0);
  EXPECT_EQ("5. 0.2 12.3456 5.0 /Q1/", quads.GetLine(4));
  EXPECT_EQ(" ;", quads.GetLine(5));
  InputDeck beam(file.path());
  beam.SetOutputRows(rows.Source());
  RunAll(beam, 1);
  EXPECT_EQ("1. 0.15 1.5 2.0 1.5 5.0 0.05 1.5 /BM/", beam.GetLine(2));
  EXPECT_EQ(";3. 1.5 /D1/ ;", beam.GetLine(3));
}

// A ';' inside a comment ends no card, in either kind of comment; a comment
// ends at its first closing bracket, and a ';' in a label is label text, as
// the readers take them.
TEST(InputDeckChanges, SemicolonsInCommentsEndNoCard) {
  struct Case {
    const char* quad;  // the quad's lines
    const char* label;
    const char* changed;
  } cases[] = {
      {"5. 0.2 10.0 5.0 /Q1/ <set; later>\n ;\n", "Q1", "5. 0.2 12.3456 5.0 /Q1/ <set; later>\n ;\n"},
      {"5. 0.2 10.0 5.0 /Q1/ (set; later)\n ;\n", "Q1", "5. 0.2 12.3456 5.0 /Q1/ (set; later)\n ;\n"},
      {"5. 0.2 10.0 5.0 /Q1/ <no end;\n ;\n", "Q1", "5. 0.2 12.3456 5.0 /Q1/ <no end;\n ;\n"},
      {"5. 0.2 10.0 5.0 /Q1/ (a(b) ;\n", "Q1", "5. 0.2 12.3456 5.0 /Q1/ (a(b) ;\n"},
      {"5. 0.2 10.0 5.0 /Q;1/ ;\n", "Q;1", "5. 0.2 12.3456 5. /Q;1/ ;\n"},  // nor does a ';' in a label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quad);
    Rows rows;
    rows.quads = {QuadRow("*QUAD*", c.label, 12.3456)};
    const std::string head = "/t/\n 0\n1. 2.0 1.5 2.0 1.5 5.0 0.05 0.59 /BM/ ;\n";
    TempFile file("deck_comment_semicolon.dat", head + c.quad + "SENTINEL\nSENTINEL\n");
    InputDeck deck(file.path());
    deck.SetOutputRows(rows.Source());
    EXPECT_EQ(1u, RunAll(deck, 0).size());
    EXPECT_EQ(head + c.changed + "SENTINEL\nSENTINEL\n", Joined(deck));
  }
}

// A card begun behind another's ';' goes on over the next line: each card
// gets its value in its place, the other card is left as it stands.
TEST(InputDeckChanges, LinesHoldingTwoCardsKeepBoth) {
  const std::string content =
      "/t/\n 0\n1. .3 .4 .5 .6 .7 .8 0.5 /BM/ ;\n5. 0.2 10.0 5.0 /Q1/ ;3\n 1.5 /D1/ ;\n"
      "14. 0 0 0 0 0 0.5 1. ;14.\n 0 0 0 0 0 0.5 2. ;\n5. 0.2 10.0 5.0 /Q2/ ; (kept) (whole)\nSENTINEL\n";
  Rows rows;
  rows.quads = {QuadRow("*QUAD*", "Q1", 12.5), QuadRow("*QUAD*", "Q2", 7.5)};
  rows.beam = {BeamRow("R16 1.250"), BeamRow("R26 2.5")};
  struct Case {
    int32_t kind;
    std::string changed;
  } cases[] = {
      {0, "/t/\n 0\n1. .3 .4 .5 .6 .7 .8 0.5 /BM/ ;\n5. 0.2 12.5 5.0 /Q1/ ;3\n 1.5 /D1/ ;\n"
          "14. 0 0 0 0 0 0.5 1. ;14.\n 0 0 0 0 0 0.5 2. ;\n5. 0.2 7.5 5. /Q2/ ; (kept) (whole)\nSENTINEL\n"},
      {1, "/t/\n 0\n1. .3 .4 .5 .6 .7 .8 0.5 /BM/ ;\n5. 0.2 10.0 5.0 /Q1/ ;3\n 1.5 /D1/ ;\n"
          "14. 0 0 0 0 0 1.25 1. ;14.\n 0 0 0 0 0 2.5 2. ;\n5. 0.2 10.0 5.0 /Q2/ ; (kept) (whole)\nSENTINEL\n"},
      {3, "/t/\n 0\n1. 0.3 0.4 0.5 0.6 0.7 0.8 1. /BM/ ;\n5. 0.2 20. 5.0 /Q1/ ;3\n 1.5 /D1/ ;\n"
          "14. 0 0 0 0 0 0.5 1. ;14.\n 0 0 0 0 0 0.5 2. ;\n5. 0.2 20. 5. /Q2/ ; (kept) (whole)\nSENTINEL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Rows fresh = rows;
    TempFile file("deck_more_cards.dat", content);
    InputDeck deck(file.path());
    deck.SetOutputRows(fresh.Source());
    if (c.kind == 3) ScaleToDoubleMomentum(deck);
    RunAll(deck, c.kind);
    EXPECT_EQ(c.changed, Joined(deck));
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_TRUE(ReadsInKeywordEditor(ReadBytes(file.path()) + "SENTINEL\r\n"));
  }
}

TEST(InputDeckChanges, UnknownKindAndOverlongCard) {
  std::string card = "12.";
  for (int i = 0; i < 15; ++i) card += " -1E-5";
  card += " ;";
  ASSERT_LE(card.size(), 132u);
  TempFile file("deck_long.dat", "/t/\n 0\n" + card + "\nSENTINEL\n");
  Rows rows;
  rows.beam = {BeamRow("r12 -0.12345")};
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

// What follows a 0x1A byte is no text of the deck, but it is the file's:
// every write puts it back behind the lines as it was.
TEST(InputDeckLines, BytesFromAnEndOfFileMarkOnAreKept) {
  struct Case {
    const char* why;
    std::string bytes, written;
  } cases[] = {
      {"behind the closing SENTINEL",
       Raw("/t/\r\n 0\r\n1. 0 0 0 0 0 0 0.5 ;\r\n5. 0.2 1 5 /Q/ ;\r\nSENTINEL\r\nSENTINEL\r\n\x1atail\n\x00\xff\x1a" "x"),
       Raw("/t/\r\n 0\r\n1. 0. 0. 0. 0. 0. 0. 1. ;\r\n5. 0.2 2. 5. /Q/ ;\r\nSENTINEL\r\nSENTINEL\r\n\x1atail\n\x00\xff\x1a" "x")},
      {"on the last line", std::string("/t/\n 0\n1. 0 0 0 0 0 0 0.5 ;\n5. 0.2 1 5 /Q/ ;\nSENTINEL\nSENTINEL\x1a\r\nmore"),
       "/t/\r\n 0\r\n1. 0. 0. 0. 0. 0. 0. 1. ;\r\n5. 0.2 2. 5. /Q/ ;\r\nSENTINEL\r\nSENTINEL\x1a\r\nmore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile file("deck_eof_mark.dat", c.bytes);
    InputDeck deck(file.path());
    EXPECT_EQ(6, deck.GetLineCount());
    ScaleToDoubleMomentum(deck);
    RunAll(deck, 3);
    ASSERT_TRUE(deck.WriteDeck());
    EXPECT_EQ(c.written, ReadBytes(file.path()));
  }
}

// --- the dialogue of the commands ---------------------------------------------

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
      EXPECT_EQ("/t/\r\n 0\r\n1. 0. 0. 0. 0. 0. 0. 1. /B/ ;\r\n5. 0.2 20. 5. /Q1/ ; (kept out)\r\nSENTINEL\r\n", onDisk);
    else
      EXPECT_EQ(content, onDisk);
  }
}

TEST(DeckChangeDialogue, UnreadableDeckIsNeverWritten) {
  TempFile missing("deck_dialogue_missing.dat");
  InputDeck deck(missing.path());
  FakeConsole console;
  EXPECT_FALSE(ListAskAndWrite(deck, 0, console, " "));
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
    const FieldChange result = ChangeFieldAndWrite(deck, Element(5, 9.5f, "QA"), [&] {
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
  EXPECT_EQ(FieldChange::NoCard, ChangeFieldAndWrite(deck, Element(5, 9.5f, "QA", 1), nullptr, nullptr));
  EXPECT_EQ(deckText, ReadBytes(file.path()));
  // While another change of the deck waits for its answer, none is made.
  {
    DeckChangeSession waiting;
    ASSERT_TRUE(waiting.Holds());
    DeckChangeSession second;
    EXPECT_FALSE(second.Holds());
    std::string error;
    EXPECT_EQ(FieldChange::Busy, ChangeFieldAndWrite(deck, Element(5, 9.5f, "QA"), nullptr, &error));
    EXPECT_EQ("A change of FOR001.DAT waits for its answer: answer it first.", error);
    EXPECT_EQ(deckText, ReadBytes(file.path()));
  }
  EXPECT_FALSE(DeckChangeSession::Busy());
  EXPECT_EQ(FieldChange::Written, ChangeFieldAndWrite(deck, Element(5, 9.5f, "QA"), nullptr, nullptr));
}

TEST(DeckChangeDialogue, BrhoArithmetic) {
  // 3.335641 T m per GeV/c, in kG m.
  EXPECT_EQ("  16.6782", FormatResText(6308, static_cast<double>(BrhoOfMomentum(0.5f, 1.0f))));
  const std::string shown = FormatResText(6308, static_cast<double>(BrhoOfMomentum(0.59f, 1.0f)));
  EXPECT_EQ("  19.6803", shown);
  struct Case {
    const char* text;
    float momentum, factor;
    float newMomentum;
  } cases[] = {
      // The text shown changes nothing, whatever its blanks; twice it is
      // twice the momentum exactly, not of the B-rho behind the shown digits.
      {"  19.6803", 0.59f, 1.0f, 0.59f}, {"19.6803", 0.59f, 1.0f, 0.59f}, {"39.3606", 0.59f, 1.0f, 1.18f},
      {" 9.84015 ", 0.59f, 1.0f, 0.295f}, {"-19.6803", 0.59f, 1.0f, -0.59f},
  };
  for (const Case& c : cases) {
    float p = 0.0f;
    ASSERT_TRUE(MomentumOfBrhoText(c.text, shown, c.momentum, c.factor, &p)) << c.text;
    EXPECT_EQ(c.newMomentum, p) << c.text;
  }
  // A B-rho too small for the dialog's decimals: taken of the true one.
  float p = 0.0f;
  const std::string tiny = FormatResText(6308, static_cast<double>(BrhoOfMomentum(1e-6f, 1.0f)));
  ASSERT_TRUE(MomentumOfBrhoText("33.35641", tiny, 1e-6f, 1.0f, &p));
  EXPECT_FLOAT_EQ(1.0f, p);
  for (const char* text : {"", "abc", "12 kGm", "0", "-0.0", "1e39", "nan", "inf"}) {
    p = 7.0f;
    EXPECT_FALSE(MomentumOfBrhoText(text, shown, 0.59f, 1.0f, &p)) << text;
    EXPECT_FLOAT_EQ(7.0f, p);
  }
  EXPECT_FALSE(MomentumOfBrhoText("10", shown, 0.0f, 1.0f, &p));
}

}  // namespace
