#include <gtest/gtest.h>

#include "DeckReader.h"
#include "DeckWriter.h"

namespace {

deck::Deck ReadOk(const std::vector<std::string>& lines) {
  deck::Deck d;
  auto result = deck::ReadDeck(lines, {}, &d);
  EXPECT_EQ(result.status, deck::DeckReadResult::Ok);
  return d;
}

std::vector<std::string> Cards(const std::vector<std::string>& cards, const char* rays = " 0") {
  std::vector<std::string> lines = {"/T/", rays};
  lines.insert(lines.end(), cards.begin(), cards.end());
  lines.push_back("SENTINEL");
  lines.push_back("SENTINEL");
  deck::Deck d = ReadOk(lines);
  std::vector<std::string> written = deck::WriteDeckLines(d);
  return std::vector<std::string>(written.begin() + 2, written.end() - 2);
}

TEST(DeckWriter, CanonicalCardLines) {
  struct Case { const char* read; const char* written; } cases[] = {
      {"3.1 1 ;", "3.1 1.0 ;"},
      {"5.001 0.5 4 5 ;", "5. 0.5 4.0 5.0 ;"},   // a quadrupole writes 2 vary digits
      {"5.01 0.5 -4.2567891 5 /QF1/ ;", "5.01 0.5 -4.25679 5.0 /QF1/ ;"},
      {"16. 5. 2.5 0. ;", "16. 5.0 2.5 ;"},
      {"6. 1 2 0 0 ;", "6. 1.0 2.0 ;"},
      // A value behind the zero is read by the engine: it stays.
      {"6. 1 2 0 5 ;", "6. 1.0 2.0 0.0 5.0 ;"},
      {"13. 0 ;", "13. ;"},
      {"17. ;", "17. ;"},
      {"-10.1 0 0 1 0 /F1/ ;", "-10.1 0.0 0.0 1.0 0.0 /F1/ ;"},
      {"3. 2.5E5 ;", "3.  0.2500E+06 ;"},
      // Small values keep their digits in the exponent form.
      {"15. 1. /UM/ 0.000001 ;", "15. 1.0 /UM/  0.1000E-05 ;"},
      {"10. 2. 1. 0. 0.000004 /W1/ ;", "10. 2.0 1.0 0.0  0.4000E-05 /W1/ ;"},
      {"3. -1E-6 ;", "3. -0.1000E-05 ;"},
      {"3. 5.1E-6 ;", "3.  0.5100E-05 ;"},
      {"3. 0.00001 ;", "3. 0.00001 ;"},
      {"3. 99999.99 ;", "3. 99999.9 ;"},
      {"1. 1 2 3 4 5 6 7 0 ;", "1. 1.0 2.0 3.0 4.0 5.0 6.0 7.0 0.0 ;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cards({c.read}), std::vector<std::string>{c.written}) << c.read;
  }
}

TEST(DeckWriter, IndicatorAndTitle) {
  struct Case { const char* rays; const char* line; } cases[] = {
      {"0", " 0"}, {"5", " 5"}, {"25", " 25"}, {"10000", " 10000"}, {"-1", "-1"},
  };
  for (const auto& c : cases) {
    deck::Deck d = ReadOk({"/T/", c.rays, "SENTINEL", "SENTINEL"});
    EXPECT_EQ(deck::WriteDeckLines(d)[1], c.line);
  }
  deck::Deck d = ReadOk({"'a/b title  '", " 0", "SENTINEL", "SENTINEL"});
  EXPECT_EQ(deck::WriteDeckLines(d)[0], "'a/b title'");
  EXPECT_EQ(ReadOk(deck::WriteDeckLines(d)).title, "a/b title");
}

TEST(DeckWriter, ThirtyFieldMatrixGoesIntoSevenPieces) {
  std::string card = "14. 1 2 3 4 5 6 7 0", more;
  for (int i = 1; i <= 21; ++i) (i < 10 ? card : more) += " " + std::to_string(100 + i) + ".25";
  more += " /M1/ ;";
  std::vector<std::string> lines = Cards({card, more});
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "14. 1.0 2.0 3.0 4.0 5.0 6.0 7.0 0.0");
  EXPECT_EQ(lines[1], " 101.25 102.25 103.25 104.25 105.25 106.25");
  EXPECT_EQ(lines[5], " 119.25 120.25");
  EXPECT_EQ(lines[6], " 121.25 /M1/ ;");
  // The 8-field form stays on one line.
  EXPECT_EQ(Cards({"14. 1 2 3 4 5 6 7 ;"}).size(), 1u);
}

TEST(DeckWriter, LongCardsAreWrittenWholeAndReadBack) {
  std::vector<std::string> card = {"12.111111111111111"};
  for (int i = 0; i < 15; ++i) card.push_back(" -1234567" + std::to_string(i));
  card.push_back(" /C1/ ;");
  std::vector<std::string> lines = Cards(card);
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) EXPECT_LE(line.size(), 132u) << line;
  EXPECT_EQ(lines.back().substr(lines.back().size() - 7), " /C1/ ;");
  std::vector<std::string> deckLines = {"/T/", " 0"};
  deckLines.insert(deckLines.end(), lines.begin(), lines.end());
  deckLines.push_back("SENTINEL");
  deckLines.push_back("SENTINEL");
  deck::Deck d = ReadOk(deckLines);
  ASSERT_EQ(d.elements.size(), 1u);
  EXPECT_EQ(d.elements[0].card.FieldCount(), 16u);
  std::vector<std::string> again = deck::WriteDeckLines(d);
  EXPECT_EQ(std::vector<std::string>(again.begin() + 2, again.end() - 2), lines);
}

TEST(DeckWriter, CommentsTrailingLinesAndDecksWithoutCards) {
  deck::Deck d = ReadOk({"(first)", "/T/", " 0", "3. 1 ;", "(a) (b)", "3. 2 ;", "SENTINEL",
                         "   -1   ", "", "SENTINEL"});
  EXPECT_EQ(deck::WriteDeckLines(d),
            (std::vector<std::string>{"/T/", " 0", "3. 1.0 ;", "(first)", "(a)", "(b)",
                                      "3. 2.0 ;", "SENTINEL", "   -1", " ", "SENTINEL"}));
  d = ReadOk({"/T/", " 0", "(lonely)", "SENTINEL", "SENTINEL"});
  EXPECT_EQ(deck::WriteDeckLines(d),
            (std::vector<std::string>{"/T/", " 0", "(lonely)", "SENTINEL", "SENTINEL"}));
}

TEST(DeckWriter, WrittenDeckIsAFixedPoint) {
  std::vector<std::string> source = {
      "/Fixed point/", " 0", "1. 1 2 3 4 5 6 7 ;", "3.1 1.23456789 /D1/ ;",
      "4.011 1 2.5 -3 ;", "5.0-1 .3 -12.345678 5 /QF/ ;", "15. 8. /MM/ ;", "15. ;",
      "16. 5. 2 ;", "13. 48. ;", "12. 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ;",
      "3. 123456.7 ; 3. 0.000004 ; 3. -0.000004 ;", "(note)", "SENTINEL", "SENTINEL"};
  deck::Deck once = ReadOk(source);
  std::vector<std::string> first = deck::WriteDeckLines(once);
  deck::Deck twice = ReadOk(first);
  EXPECT_EQ(deck::WriteDeckLines(twice), first);
}

}  // namespace

// A card flushed in the middle of a line is written back in its column: the
// reader sees only the first 135 columns, and text beyond them (here ".X",
// no number) must not move into view when the saved deck is read again.
// The tail from a flushed card on is written as it stood, a long line whole.
TEST(DeckWriter, FlushedTailKeepsItsColumns) {
  std::string line = "3. 1.0 ; 26. 1.0";
  line.resize(140, ' ');
  line += "2.5 ;";
  deck::Deck once = ReadOk({"/T/", " 0", line, "SENTINEL", "SENTINEL"});
  ASSERT_TRUE(once.flushed);
  std::vector<std::string> first = deck::WriteDeckLines(once);
  deck::Deck twice = ReadOk(first);
  EXPECT_TRUE(twice.flushed);
  EXPECT_EQ(once.flushedTail[0], line.substr(9));
  EXPECT_EQ(twice.flushedTail, once.flushedTail);
  EXPECT_EQ(deck::WriteDeckLines(twice), first);
}

// A labelled units card without a unit name: behind its class the label
// would read back as a unit name (and flush the rest of the deck).
TEST(DeckWriter, LabelOfAUnitsCardWithoutNameStaysALabel) {
  deck::Deck once = ReadOk({"/T/", " 0", "/L1/ 15. 0 ;", "3. 1 ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(once.elements.size(), 2u);
  std::vector<std::string> first = deck::WriteDeckLines(once);
  EXPECT_EQ(first[2], "15. /L1/ 0.0 ;");
  deck::Deck twice = ReadOk(first);
  ASSERT_EQ(twice.elements.size(), 2u);
  EXPECT_FALSE(twice.flushed);
  EXPECT_EQ(twice.elements[0].card.label, "L1  ");
  EXPECT_FALSE(twice.elements[0].card.hasUnitName);
  EXPECT_EQ(deck::WriteDeckLines(twice), first);
}

// A title or comment read from a line of up to 132 columns is written on
// one of up to 132 columns, which every reader holds whole: where the
// closing delimiter alone would pass them, it is left out, and the text
// reads back the same.
TEST(DeckWriter, TitleAndCommentStayWithinTheColumnsTheyHeld) {
  const std::string title(131, 'T');
  const std::string comment(131, 'c');
  for (const std::string& closing : {std::string(), std::string("/")}) {
    SCOPED_TRACE(closing.empty() ? "without a closing delimiter" : "with one");
    std::vector<std::string> lines = {"/" + title.substr(0, closing.empty() ? 131 : 130) + closing, " 0",
                                      "3. 1 ;", "(" + comment, "SENTINEL", "SENTINEL"};
    deck::Deck once = ReadOk(lines);
    std::vector<std::string> first = deck::WriteDeckLines(once);
    for (const std::string& line : first) EXPECT_LE(line.size(), 132u) << line;
    deck::Deck twice = ReadOk(first);
    EXPECT_EQ(twice.title, once.title);
    ASSERT_EQ(twice.elements.size(), 1u);
    EXPECT_EQ(twice.elements[0].comments, once.elements[0].comments);
    EXPECT_EQ(deck::WriteDeckLines(twice), first);
  }
  // A title of 132 characters passes them whatever is done: both delimiters.
  deck::Deck full = ReadOk({"/" + std::string(132, 'T') + "/", " 0", "3. 1 ;", "SENTINEL", "SENTINEL"});
  EXPECT_EQ(deck::WriteDeckLines(full)[0], "/" + std::string(132, 'T') + "/");
}
