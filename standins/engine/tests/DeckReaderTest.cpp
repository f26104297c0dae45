// The engine's reading of the deck: its grammar and where it reports errors.
#include <gtest/gtest.h>

#include "EngineDeckReader.h"

namespace kalv {
namespace {

// Splits at each '\n' and drops the newline itself, keeping any '\r'. A last piece with no newline
// after it still becomes a line, but a trailing newline adds no empty line: "a\nb" and "a\nb\n"
// both give {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') { lines.push_back(cur); cur.clear(); } else cur += c;
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Section 0 ends at the first SENTINEL. "/Fit/" then starts a section with indicator -1. A section
// with indicator -9 and no cards follows. The final lone SENTINEL closes the deck, and the test
// expects Parse to succeed with "trailing text" after it.
TEST(DeckReader, ReadsCardsLabelsVaryCodesAndSections) {
  Deck deck;
  DeckError error;
  ASSERT_TRUE(EngineDeckReader::Parse(Lines(
      " /*PLOT* Line A/\n 0\n15. 8. /MM/ ;\n1. 1 2 3 4 5 6 7 /B/ ; (comment)\n"
      "5.0-1 0.5 -4.25 5.0 /Q1/ ; 3. 1.5 \"D 1\" ;\n-10. 1 1 0.2 0 ;\n"
      "14. 1 0 0 0 0 0.5 1. 0\n 0 0 0 0 0 0\n 0 0 0 0 0\n 0 0 0 0\n 0 0 0\n 0 0\n 0 ;\n"
      "SENTINEL\n/Fit/\n -1\n  5.01 /Q1/ ;\n SENTINEL\n -9\n SENTINEL\nSENTINEL\ntrailing text\n"), deck, error))
      << error.line << ": " << error.message;
  ASSERT_EQ(deck.sections.size(), 3u);
  EXPECT_EQ(deck.sections[0].title, "*PLOT* Line A");
  const auto& cards = deck.sections[0].cards;
  ASSERT_EQ(cards.size(), 6u);
  EXPECT_EQ(cards[0].unitName, "MM");
  EXPECT_EQ(cards[1].label, "B");
  EXPECT_EQ(cards[2].vary, (std::vector<int>{0, -1, 0}));
  EXPECT_EQ(cards[3].label, "D 1");
  EXPECT_EQ(cards[3].line, 5);
  EXPECT_TRUE(cards[4].switchedOff);
  // The row's eight numbers after the type code, then 6, 5, 4, 3, 2 and 1 on the following lines:
  // 8+6+5+4+3+2+1 = 29 values.
  EXPECT_EQ(cards[5].values.size(), 29u);  // the long matrix row over seven lines
  EXPECT_EQ(deck.sections[1].title, "Fit");
  EXPECT_EQ(deck.sections[1].indicator, -1);
  EXPECT_EQ(deck.sections[1].cards[0].vary, (std::vector<int>{0, 1}));
  EXPECT_EQ(deck.sections[2].indicator, -9);
}

// Each broken deck must fail with the line where the fault is found, often not where the card
// began. A missing ';' is reported on the next card's line. A deck with only one SENTINEL is
// reported on that SENTINEL's line.
TEST(DeckReader, ReportsWhatAndWhere) {
  struct Case { const char* deck; int line; const char* words; } cases[] = {
      {"/T/\n 0\n33. 1. ;\nSENTINEL\nSENTINEL\n", 3, "type code 33"},
      {"/T/\n 0\n3. 1.x ;\nSENTINEL\nSENTINEL\n", 3, "not a number"},
      // The message gives the line; the card's own only when it began on another.
      {"/T/\n 0\n3. nan ;\nSENTINEL\nSENTINEL\n", 3, "'nan' in the type-3 card is not a number"},
      {"/T/\n 0\n3.\n nan ;\nSENTINEL\nSENTINEL\n", 4, "'nan' in the type-3 card begun on line 3 is not a number"},
      {"/T/\n 0\n3. 1. /A/ /B/ ;\nSENTINEL\nSENTINEL\n", 3, "second label in the type-3 card"},
      {"/T/\n 0\n1. 1 2 3\n 4 5 6 7 8 ;\nSENTINEL\nSENTINEL\n", 4, "the type-1 card begun on line 3 holds 8"},
      {"/T/\n 0\n3. 1.\n5. 1 2 3 ;\nSENTINEL\nSENTINEL\n", 4, "missing ';'"},
      {"/T/\n 0\n3. 1. ;\nSENTINEL\n", 4, "closes the deck"},
      {"/T/\n 0\n3. 1. ;\n", 3, "missing SENTINEL"},
      {"/T/\n 0\n3. 1.\nSENTINEL\nSENTINEL\n", 4, "missing ';'"},
      {"/T/\n 10000\n3. 1. ;\nSENTINEL\nSENTINEL\n", 2, "ray-tracing"},
      {"/T/\n x\n", 2, "indicator"},
      {"/T/\n 0\n3. 1. /TOOLONG/ ;\nSENTINEL\nSENTINEL\n", 3, "longer than 4"},
      {"/T/\n 0\n3. 1. /D1/ 2. ;\nSENTINEL\nSENTINEL\n", 3, "after the label"},
      {"/T/\n 0\n5.0a 1 2 3 ;\nSENTINEL\nSENTINEL\n", 3, "vary digits"},
      {"/T/\n 0\n1. 1 2 3 4 5 6 7 8 ;\nSENTINEL\nSENTINEL\n", 3, "at most 7"},
      {"/T/\n 0\n3. 1. ;\nSENTINEL\n 5\nSENTINEL\nSENTINEL\n", 5, "indicator -1"},
      {"/T/\n 0\n15. 1. 0.1 ;\nSENTINEL\nSENTINEL\n", 3, "names no unit"},
  };
  for (const Case& c : cases) {
    Deck deck;
    DeckError error;
    EXPECT_FALSE(EngineDeckReader::Parse(Lines(c.deck), deck, error)) << c.deck;
    EXPECT_EQ(error.line, c.line) << c.deck << error.message;
    EXPECT_NE(error.message.find(c.words), std::string::npos) << c.deck << " -> " << error.message;
    // The message must not repeat "line N" for its own reported line; error.line already carries
    // that number.
    EXPECT_EQ(error.message.find("line " + std::to_string(c.line)), std::string::npos) << error.message;
  }
}

// This is the smallest deck that parses: title, indicator 0, one type-3 card and two SENTINELs.
// The title cases show a leading space before '/', a quoted title, an unclosed '/' running to the
// end, and a line with no slash taken whole.
TEST(DeckReader, SmallestDeckTitlesAndMissingFile) {
  Deck deck;
  DeckError error;
  EXPECT_TRUE(EngineDeckReader::Parse(Lines("/T/\n 0\n3. 1. ;\nSENTINEL\nSENTINEL\n"), deck, error));
  struct Case { const char* line; const char* title; } titles[] = {
      {" /*PLOT* Beam line A/", "*PLOT* Beam line A"}, {"'Quoted' rest", "Quoted"}, {"/Open to the end", "Open to the end"},
      {"Beam line without slash", "Beam line without slash"}};
  for (const Case& c : titles) {
    // The indicator line carries text after the 0, which the parse accepts.
    ASSERT_TRUE(EngineDeckReader::Parse(Lines(std::string(c.line) + "\n 0   indicator\n3. 1. ;\nSENTINEL\nSENTINEL\n"), deck, error));
    EXPECT_EQ(deck.sections[0].title, c.title);
  }
  EngineDeckReader reader;
  // When the folder does not exist, Read reports NotFound as its result rather than a deck error.
  EXPECT_EQ(reader.Read("no-such-dir/FOR001.DAT", deck, error), DeckSource::Result::NotFound);
}

}  // namespace
}  // namespace kalv
