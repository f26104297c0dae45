/*
 * Checks reading a deck's lines into a Deck and writing it back. A deck is a title, a ray-count
 * line and element cards up to the first SENTINEL; the lines after that are kept as trailingLines
 * for ReadFitSequences. Read bundles the deck with the status and messages that ReadDeck returns.
 * Written re-renders through WriteDeckLines, so checks cover both the parsed fields and the
 * written form, and whether written lines read back to the same lines. Messages are compared as
 * exact text, blank lines included, and scan errors by line and column.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "DeckReader.h"
#include "DeckWriter.h"
#include "TextFile.h"

namespace {

using deck::Deck;
using deck::DeckReadResult;

struct Read {
  Deck deck;
  DeckReadResult result;
};

// Limits default to the reader's own; the table-limit checks pass smaller ones.
Read ReadLines(const std::vector<std::string>& lines, deck::DeckReaderLimits limits = {}) {
  Read r;
  r.result = deck::ReadDeck(lines, limits, &r.deck);
  return r;
}

std::vector<std::string> Written(const Deck& d) { return deck::WriteDeckLines(d); }

TEST(DeckReader, SmallestDeckAndOneLineDeck) {
  // The smallest deck is a title, ray count 0, one card and the sentinel; the second SENTINEL is
  // the only trailing line.
  Read r = ReadLines({"/T/", " 0", "3. 1. ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  EXPECT_EQ(r.deck.title, "T");
  EXPECT_EQ(r.deck.rayCount, 0);
  ASSERT_EQ(r.deck.elements.size(), 1u);
  EXPECT_EQ(r.deck.trailingLines, std::vector<std::string>{"SENTINEL"});
  // Writing turns "1." into "1.0" and keeps the rest as read.
  EXPECT_EQ(Written(r.deck),
            (std::vector<std::string>{"/T/", " 0", "3. 1.0 ;", "SENTINEL", "SENTINEL"}));

  // Line breaks do not matter: the title, the count, the cards and the sentinel may all share one
  // line.
  r = ReadLines({"/T/ 0 3. 1.5 ; 5.01 0.5 4.0 5.0 /Q1/ ; SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  ASSERT_EQ(r.deck.elements.size(), 2u);
  const deck::Card& q = r.deck.elements[1].card;
  EXPECT_EQ(q.TypeCode(), 5);
  EXPECT_EQ(q.values, (std::vector<float>{5, 0.5f, 4, 5}));
  // In 5.01 the digits after the point are vary digits for fields 2 onward: 0 for field 2 and 1
  // for field 3, with unlisted fields 0.
  EXPECT_EQ(q.vary, (std::vector<int32_t>{0, 0, 1, 0}));
  // Labels are padded with blanks to four characters.
  EXPECT_EQ(q.label, "Q1  ");
}

TEST(DeckReader, CardsAcrossAndWithinLines) {
  // A card runs over lines until its end mark; a comma, "!", "*" and "?" end a card as ";" does,
  // and SENTINEL ends the last card even without one.
  Read r = ReadLines({"/T/", " 0", "5.01 0.5", "4.0 5.0", "/Q1/ ;", "3. 1.5, 3. 2.0 ;",
                      "3. 1! 3. 2* 3. 3? 3. 4 SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  ASSERT_EQ(r.deck.elements.size(), 7u);
  EXPECT_EQ(r.deck.elements[0].card.values, (std::vector<float>{5, 0.5f, 4, 5}));
  EXPECT_EQ(r.deck.elements[0].card.label, "Q1  ");
  // Field counts from 1, the type code being field 1.
  EXPECT_EQ(r.deck.elements[2].card.Field(2), 2.0f);
  EXPECT_EQ(r.deck.elements[6].card.Field(2), 4.0f);
  EXPECT_EQ(r.deck.trailingLines, std::vector<std::string>{"SENTINEL"});
}

TEST(DeckReader, NumbersAndVaryDigits) {
  Read r = ReadLines({"/T/", "10", "3. 1.5-3 ;", "4. 1.5 -3 0 ;", "5.0-1 1 2 3 ;",
                      "1.A-Z+1&2 1 2 3 4 5 6 7 ;", "3. &2.5E+1 ;", "3. +.5 ;", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok) << r.result.messages.back();
  ASSERT_EQ(r.deck.elements.size(), 6u);
  // "1.5-3" reads as 1.5E-3: a sign right after digits starts an exponent, while "-3" after a
  // blank is a new field.
  EXPECT_FLOAT_EQ(r.deck.elements[0].card.Field(2), 0.0015f);
  EXPECT_EQ(r.deck.elements[1].card.values, (std::vector<float>{4, 1.5f, -3, 0}));
  // "5.0-1" gives vary 0 for field 2 and -1 for field 3: a sign belongs to the digit after it.
  EXPECT_EQ(r.deck.elements[2].card.vary, (std::vector<int32_t>{0, 0, -1, 0}));
  // Letters stand for 10 to 35, so A is 10 and -Z is -35; "+" and "&" both mark a positive digit.
  EXPECT_EQ(r.deck.elements[3].card.vary, (std::vector<int32_t>{0, 10, -35, 1, 2, 0, 0, 0}));
  // "&" before a value is a plus sign too: "&2.5E+1" is 25.
  EXPECT_EQ(r.deck.elements[4].card.Field(2), 25.0f);
  EXPECT_EQ(r.deck.elements[5].card.Field(2), 0.5f);
  // Values are written with a point, and the vary digit with its sign as read.
  EXPECT_EQ(deck::WriteElementLine(r.deck.elements[2].card, 4)[0], "5.0-1 1.0 2.0 3.0 ;");
}

// Every value that single precision holds reads, also one written with
// more digits than it holds, as the engine reads it.
TEST(DeckReader, ValuesAtTheEdgesOfSinglePrecisionRead) {
  // 3.40282356E38 is above FLT_MAX but still rounds down to it; 1.4E-45 is the smallest subnormal,
  // and 0.0E-50 is plain zero.
  struct Case { const char* text; float value; } cases[] = {
      {"3.4028235E38", FLT_MAX},     {"3.40282347E+38", FLT_MAX},  {"-3.4028235E38", -FLT_MAX},
      {"3.40282356E38", FLT_MAX},  // just below the point from which it rounds to infinity
      {"1.4E-45", std::numeric_limits<float>::denorm_min()}, {"0.0E-50", 0.0f},
  };
  for (const auto& c : cases) {
    Read r = ReadLines({"/T/", " 0", std::string("3. ") + c.text + " ;", "SENTINEL", "SENTINEL"});
    ASSERT_EQ(r.result.status, DeckReadResult::Ok) << c.text;
    EXPECT_EQ(r.deck.elements[0].card.Field(2), c.value) << c.text;
  }
}

// A line longer than the line buffer's 135 columns is read whole: its card
// is not cut there and run on into the next line's card.
TEST(DeckReader, LongLineIsReadWhole) {
  std::string corr = "12.";
  // Values 0.0011234 to 0.0151234 make a 12. card of 16 fields that runs past column 135.
  for (int i = 1; i <= 15; ++i) corr += " 0.00" + std::to_string(i) + "1234";
  corr += " ;";
  ASSERT_GT(corr.size(), 135u);
  // The title is 131 characters, 133 with its slashes.
  std::string title = "/" + std::string(131, 'T') + "/";
  // The comment begins at column 141, beyond the buffer.
  std::string comment = std::string(140, ' ') + "(far out)";
  Read r = ReadLines({title, " 0", corr, comment, "10. 2. 1. 0. 0.000004 /W1/ ;", "SENTINEL",
                      "-1", std::string(136, ' ') + "5.01 /Q1/ ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok) << r.result.messages.back();
  EXPECT_TRUE(r.result.messages.empty()) << r.result.messages[0];
  ASSERT_EQ(r.deck.elements.size(), 2u);
  EXPECT_EQ(r.deck.title, std::string(131, 'T'));
  // The type code plus 15 values.
  EXPECT_EQ(r.deck.elements[0].card.FieldCount(), 16u);
  EXPECT_FLOAT_EQ(r.deck.elements[0].card.Field(16), 0.00151234f);
  EXPECT_EQ(r.deck.elements[0].comments, std::vector<std::string>{"far out"});
  EXPECT_EQ(r.deck.elements[1].card.label, "W1  ");
  // The fit sequence's line behind column 135 is kept whole too.
  ASSERT_EQ(r.deck.trailingLines.size(), 4u);
  EXPECT_EQ(r.deck.trailingLines[1], std::string(136, ' ') + "5.01 /Q1/ ;");
  std::vector<std::string> written = Written(r.deck);
  // The written deck ends with the long line and the two SENTINEL lines.
  EXPECT_EQ(written[written.size() - 3], std::string(136, ' ') + "5.01 /Q1/ ;");
  // Reading the written lines again and writing them must give the same lines.
  Read again = ReadLines(written);
  ASSERT_EQ(again.result.status, DeckReadResult::Ok);
  EXPECT_EQ(Written(again.deck), written);
}

TEST(DeckReader, ShortCardsArePaddedOnlyInKalvionDecks) {
  // With ray count 0 the short card is padded on reading; the line written for four fields shows
  // the added 0.0.
  Read k = ReadLines({"/T/", " 0", "4. 1.0 2.0 ;", "5.01 ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(k.result.status, DeckReadResult::Ok);
  EXPECT_EQ(deck::WriteElementLine(k.deck.elements[0].card, 4)[0], "4. 1.0 2.0 0.0 ;");
  // The vary digit of a padded field is kept.
  EXPECT_EQ(deck::WriteElementLine(k.deck.elements[1].card, 4)[0], "5.01 0.0 0.0 0.0 ;");
  // With ray count 5 the card keeps only the three fields it was given.
  Read z = ReadLines({"/T/", " 5", "4. 1.0 2.0 ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(z.result.status, DeckReadResult::Ok);
  EXPECT_EQ(z.deck.elements[0].card.FieldCount(), 3u);
}

TEST(DeckReader, ScanErrorsPutTheCaretUnderTheOffendingCharacter) {
  // Columns count from 1 on the card line, and each row names the first character the scanner
  // cannot take; for a value out of single-precision range, that is the value's first character.
  struct Case { const char* card; size_t column; } cases[] = {
      {"3.\t1.5 ;", 3},      // a tab is no blank
      {"5.0a 1 2 3 ;", 4},   // lower-case vary letter
      {"3. 1.5e3 ;", 7},     // lower-case exponent
      {"3. 1.5.3 ;", 7},     // a second point
      {"3. 1.5E ;", 8},      // no exponent digits
      {"5.- 1 2 3 ;", 4},    // vary sign without digit
      {"3. 1 ; ;", 8},       // a card without fields
      {"3. 1.5 x ;", 8},
      {"3. 1.5 1E99 ;", 8},  // beyond single precision
      {"3. 1.5 3.4028236E38 ;", 8},  // rounds past the largest float
      {"3. 1.5 -1E-46 ;", 8},        // a value other than 0 that would be held as 0
      {"sentinel", 1},
  };
  for (const auto& c : cases) {
    Read r = ReadLines({"/T/", " 0", c.card, "SENTINEL", "SENTINEL"});
    ASSERT_EQ(r.result.status, DeckReadResult::ScanError) << c.card;
    // stop.line counts from 0, so 2 is the card line, the third line of input.
    EXPECT_EQ(r.result.stop.line, 2u) << c.card;
    EXPECT_EQ(r.result.stop.column, c.column) << c.card;
    const auto& m = r.result.messages;
    ASSERT_GE(m.size(), 4u);
    EXPECT_EQ(m[m.size() - 3], " SCANNING STOPS DUE TO ERROR AT POSITION SHOWN BELOW");
    std::string line = m[m.size() - 2];
    std::string caret = m[m.size() - 1];
    // The echoed line is an 11-column prefix plus the card padded to 135 columns.
    EXPECT_EQ(line.size(), 11u + 135u);
    // The caret line is the prefix plus blanks up to the column, so the caret falls under the
    // offending character.
    ASSERT_EQ(caret.size(), 11 + c.column);
    EXPECT_EQ(caret.back(), '^');
    EXPECT_EQ(line[caret.size() - 1], c.card[c.column - 1]) << c.card;
  }
}

TEST(DeckReader, EndOfFileBeforeTheSentinel) {
  EXPECT_EQ(ReadLines({"/T/", " 0", "3. 1.5 ;"}).result.status, DeckReadResult::EndOfFile);
  // Empty input ends before any title.
  EXPECT_EQ(ReadLines({}).result.status, DeckReadResult::EndOfFile);
}

TEST(DeckReader, IllegalCardFlushesAndKeepsTheRestVerbatim) {
  // 26. and 28. are not accepted as element types: the first flushes the run, and from that card
  // on the deck is kept as text, including the comment and the fit section.
  Read r = ReadLines({"/T/", " 0", "3. 1.5 ; 26. 0.2 2.0 50.0 /OCTO/ ;", "(kept)", "5.01 .5 4 5 ;",
                      "28. ;", "SENTINEL", " /FIT/", "-1", "10.0 /F1/ ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  EXPECT_EQ(r.deck.elements.size(), 1u);
  // "(kept)" follows the flush, so it is not attached to the stored element.
  EXPECT_TRUE(r.deck.elements[0].comments.empty());
  int illegal = 0;
  // Both illegal cards are reported, the second even after the run is flushed.
  for (const auto& m : r.result.messages) illegal += m == " NEXT ELEMENT IS ILLEGAL - RUN FLUSHED";
  EXPECT_EQ(illegal, 2);
  // The 26. card, read from the same line as the first card, is written on a line of its own.
  EXPECT_EQ(Written(r.deck),
            (std::vector<std::string>{"/T/", " 0", "3. 1.5 ;", "26. 0.2 2.0 50.0 /OCTO/ ;",
                                      "(kept)", "5.01 .5 4 5 ;", "28. ;", "SENTINEL", " /FIT/",
                                      "-1", "10.0 /F1/ ;", "SENTINEL", "SENTINEL"}));
  // The written deck reads back to the same stored part.
  Read again = ReadLines(Written(r.deck));
  EXPECT_EQ(Written(again.deck), Written(r.deck));
}

TEST(DeckReader, TableLimitsFlushWithoutLosingCards) {
  deck::DeckReaderLimits limits;
  limits.maxElements = 3;
  // With room for 3 elements, the third card overflows: two are stored and the rest are kept as
  // text.
  Read r = ReadLines({"/T/", " 0", "3. 1 ;", "3. 2 ;", "3. 3 ;", "3. 4 ;", "SENTINEL", "SENTINEL"},
                     limits);
  ASSERT_EQ(r.deck.elements.size(), 2u);
  EXPECT_EQ(r.result.messages.at(0), " DATA OVERFLOW, NEL =    3,  I =    5");
  // Stored cards are rewritten as 1.0 and 2.0; the kept ones keep their form, 3 and 4.
  EXPECT_EQ(Written(r.deck), (std::vector<std::string>{"/T/", " 0", "3. 1.0 ;", "3. 2.0 ;",
                                                       "3. 3 ;", "3. 4 ;", "SENTINEL",
                                                       "SENTINEL"}));
  limits.maxElements = 0;
  limits.maxValues = 6;  // next free index + fields must stay below 6
  r = ReadLines({"/T/", " 0", "3. 1 ;", "3. 2 ;", "3. 3 ;", "SENTINEL", "SENTINEL"}, limits);
  EXPECT_EQ(r.deck.elements.size(), 2u);
  EXPECT_EQ(r.result.messages.at(0), " DATA OVERFLOW, NEL =    3,  I =    5");
}

TEST(DeckReader, UnitsCards) {
  struct Case {
    const char* card;
    bool stored;
    const char* message;
    const char* written;
  } cases[] = {
      {"15. 8. /MM/ ;", true, nullptr, "15. 8.0 /MM/ 0.001 ;"},
      {"15. 1. /MM/ ;", true, nullptr, "15. 1.0 /MM/ 0.1 ;"},
      {"15. 6. 'P/10' ;", true, nullptr, "15. 6.0 'P/10' 0.1 ;"},
      {"15. 8. /XY/ ;", false, " UNIT \"XY  \" IS MEANINGLESS ON 15.  8. CARD - RUN FLUSHED", nullptr},
      // A class beyond the integers is shown saturated, not converted out of range.
      {"15. 8.1E20 /C/ ;", false, " UNIT \"C   \" IS MEANINGLESS ON 15.2147483647. CARD - RUN FLUSHED", nullptr},
      {"15. -3E9 /C/ ;", false, " UNIT \"C   \" IS MEANINGLESS ON 15.-2147483648. CARD - RUN FLUSHED", nullptr},
      {"15. 8. ;", false, " BAD 15. CARD FOUND - RUN FLUSHED", nullptr},
      {"15. 8. 0.001 ;", false, " BAD 15. CARD FOUND - RUN FLUSHED", nullptr},
      {"15. 8. 2 3 ;", false, " BAD 15. CARD FOUND - RUN FLUSHED", nullptr},
      {"15. ;", true, nullptr, "15. ;"},
      {"15. 0 ;", true, nullptr, "15. 0.0 ;"},
      {"15. 9. /XX/ 2.5 ;", true, nullptr, "15. 9.0 /XX/ 2.5 ;"},  // factor as written
  };
  // Each row gives whether the card is stored, its message, and its written form. A units card
  // written with its own field count gains its unit's factor: 0.001 for MM with 8., 0.1 for MM
  // with 1. Quotes let a label hold a slash.
  for (const auto& c : cases) {
    Read r = ReadLines({"/T/", " 0", c.card, "SENTINEL", "SENTINEL"});
    ASSERT_EQ(r.result.status, DeckReadResult::Ok) << c.card;
    ASSERT_EQ(r.deck.elements.size(), c.stored ? 1u : 0u) << c.card;
    if (c.message) {
      // Two messages: a blank line, then the text.
      ASSERT_EQ(r.result.messages.size(), 2u) << c.card;
      EXPECT_EQ(r.result.messages[1], c.message);
    }
    if (c.written) {
      const deck::Card& card = r.deck.elements[0].card;
      EXPECT_EQ(deck::WriteElementLine(card, deck::WrittenFieldCount(card))[0], c.written);
    }
    // Every written form reads back the same.
    Read again = ReadLines(Written(r.deck));
    EXPECT_EQ(Written(again.deck), Written(r.deck)) << c.card;
  }
  // Each card keeps its own name, however many there are.
  std::vector<std::string> lines = {"/T/", " 0"};
  // Alternating KM and MM over 30 cards, with even indices KM.
  for (int i = 0; i < 30; ++i) lines.push_back(i % 2 ? "15. 8. /MM/ ;" : "15. 8. /KM/ ;");
  lines.push_back("SENTINEL");
  Read r = ReadLines(lines);
  ASSERT_EQ(r.deck.elements.size(), 30u);
  // Index 28 is even, so KM; 29 is MM.
  EXPECT_EQ(r.deck.elements[28].card.unitName, "KM  ");
  EXPECT_EQ(r.deck.elements[29].card.unitName, "MM  ");
}

TEST(DeckReader, LabelsAndComments) {
  Read r = ReadLines({"(before title)", "/T/ (after title)", " 0", "3. 1.5 /LONGER/ ;",
                      "3. 1.5 /A/ /B/ ;", "<x)y> (z)", "(" + std::string(140, 'c') + ")",
                      "3. 2 \xE4\xF6 ;", "SENTINEL", "SENTINEL"});
  // Bytes above 127 in a card stop the scan, unlike in a comment.
  EXPECT_EQ(r.result.status, DeckReadResult::ScanError);  // bytes above 127 in a card
  r = ReadLines({"(before title)", "/T/ (after title)", " 0", "3. 1.5 /LONGER/ ;",
                 "3. 1.5 /A/ /B/ ;", "<x)y> (z)", "(" + std::string(140, 'c') + ")",
                 "(\xE4\xF6\xFC)", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  // Each label notice follows a blank message line; the comment notice comes without one.
  EXPECT_EQ(r.result.messages,
            (std::vector<std::string>{" ", " NEXT LABEL TRUNCATED TO 4 CHARS.", " ",
                                      " LABEL \"A   \" ON NEXT ELEMENT WAS OVERWRITTEN",
                                      " COMMENT TRUNCATED TO 132 CHARS."}));
  ASSERT_EQ(r.deck.elements.size(), 2u);
  // LONGER is cut to its first four characters, and /B/ replaces /A/ on the same card.
  EXPECT_EQ(r.deck.elements[0].card.label, "LONG");
  EXPECT_EQ(r.deck.elements[1].card.label, "B   ");
  // Comments before and after the title go to the first element; those after a card go to that
  // card.
  EXPECT_EQ(r.deck.elements[0].comments,
            (std::vector<std::string>{"before title", "after title"}));
  // Inside "< >" a ")" is text, the long comment keeps 132 characters, and bytes above 127 are
  // kept.
  EXPECT_EQ(r.deck.elements[1].comments,
            (std::vector<std::string>{"x)y", "z", std::string(132, 'c'), "\xE4\xF6\xFC"}));
  std::vector<std::string> w = Written(r.deck);
  // Comments are written after their element's card, one per line, in their own delimiters.
  EXPECT_EQ(w[3], "(before title)");
  EXPECT_EQ(w[6], "<x)y>");
  EXPECT_EQ(w[9], "(\xE4\xF6\xFC)");
}

TEST(DeckReader, UnclosedDelimitersStayOnTheirLine) {
  // An unclosed title, label or comment ends at its line's end; the ";" on the next line still
  // closes the card.
  Read r = ReadLines({"/Title", " 0", "3. 1.5 /D1", ";", "(open", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  EXPECT_EQ(r.deck.title, "Title");
  EXPECT_EQ(r.deck.elements[0].card.label, "D1  ");
  EXPECT_EQ(r.deck.elements[0].comments, std::vector<std::string>{"open"});
}

TEST(DeckReader, SlitFlagAndSpecialCards) {
  Read r = ReadLines({"/T/", " 0", "16. 14. ;", "13. ;", "53.1 ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  // A 16. card with 14. sets slitFlag, and is written with a third field of 0.0.
  EXPECT_TRUE(r.deck.slitFlag);
  EXPECT_EQ(Written(r.deck)[2], "16. 14.0 0.0 ;");
  // 13. and 53.1 cards are written as read.
  EXPECT_EQ(Written(r.deck)[3], "13. ;");
  EXPECT_EQ(Written(r.deck)[4], "53.1 ;");
}

TEST(DeckReader, TooManyFieldsAreShownAndCut) {
  // The first card's ninth value, 0, is kept without a message; the second card's, 8, is cut, and
  // the card is echoed as kept before the notice.
  Read r = ReadLines({"/T/", " 0", "1. 1 2 3 4 5 6 7 0 ;", "1. 1 2 3 4 5 6 7 8 /B/ ;", "SENTINEL",
                      "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  EXPECT_EQ(r.deck.elements[0].card.FieldCount(), 9u);
  EXPECT_EQ(r.deck.elements[1].card.FieldCount(), 8u);
  EXPECT_EQ(r.result.messages,
            (std::vector<std::string>{"1. 1.0 2.0 3.0 4.0 5.0 6.0 7.0 /B/ ;", " ",
                                      " DATA LIST FOR NEXT ELEMENT IS TOO LONG"}));
}

TEST(DeckReader, CrLfReadsAsLf) {
  std::string lf = "/T/\n 0\n3. 1.5 ;\nSENTINEL\nSENTINEL\n";
  // CR line ends and a final Ctrl-Z byte must read the same as the LF text.
  std::string crlf = "/T/\r\n 0\r\n3. 1.5 ;\r\nSENTINEL\r\nSENTINEL\r\n\x1a";
  Read a = ReadLines(textfile::SplitLines(textfile::FromWindowsText(lf)));
  Read b = ReadLines(textfile::SplitLines(textfile::FromWindowsText(crlf)));
  EXPECT_EQ(Written(a.deck), Written(b.deck));
  EXPECT_EQ(a.deck.trailingLines, b.deck.trailingLines);
}

TEST(FitSequences, SectionsWithTitlesIndicatorsAndUpdateCards) {
  // After the first SENTINEL, each fit section is an optional title, an indicator line and update
  // cards up to SENTINEL; the last SENTINEL ends the sections.
  Read r = ReadLines({"/T/", " 0", "5. 1 2 3 /Q1/ ;", "10. 1 2 3 4 /F1/ ;", "SENTINEL",
                      " /*PLOT*/", " -1", "  10.0 /F1/ ;", "  5.01 /Q1/ ; (c)", "SENTINEL",
                      "-9", " -10.0 /F1/ ;", "SENTINEL", "SENTINEL"});
  ASSERT_EQ(r.result.status, DeckReadResult::Ok);
  std::vector<deck::FitSequence> fits;
  // Sections are read from the trailing lines that ReadDeck kept.
  auto result = deck::ReadFitSequences(r.deck.trailingLines, &fits);
  ASSERT_EQ(result.status, deck::FitSequenceReadResult::Ok);
  ASSERT_EQ(fits.size(), 2u);
  EXPECT_TRUE(fits[0].hasTitle);
  EXPECT_EQ(fits[0].title, "*PLOT*");
  EXPECT_EQ(fits[0].indicator, -1);
  ASSERT_EQ(fits[0].cards.size(), 2u);
  EXPECT_EQ(fits[0].cards[1].TypeCode(), 5);
  // In 5.01 the vary digit 1 falls on field 3.
  EXPECT_EQ(fits[0].cards[1].Vary(3), 1);
  EXPECT_EQ(fits[0].cards[1].label, "Q1  ");
  // comments is kept per card, so the "(c)" after the second card sits at index 1.
  EXPECT_EQ(fits[0].comments[1], std::vector<std::string>{"c"});
  EXPECT_FALSE(fits[1].hasTitle);
  EXPECT_EQ(fits[1].indicator, -9);
  // A leading minus on -10.0 marks the card Negative, while its type code stays 10.
  EXPECT_TRUE(fits[1].cards[0].Negative());
  EXPECT_EQ(fits[1].cards[0].TypeCode(), 10);

  // Without a closing SENTINEL the sequence runs to the end of input.
  EXPECT_EQ(deck::ReadFitSequences({" -1", "10. /F/ ;"}, &fits).status,
            deck::FitSequenceReadResult::EndOfFile);
}

}  // namespace
