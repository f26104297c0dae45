#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../../deck/tests/ToolTestKit.h"
#include "BeamLine.h"
#include "CardFields.h"
#include "InversionMain.h"
#include "TextFile.h"

namespace flipl {
namespace {

TEST(NegateField, ChangesTheSignOfOneValue) {
  struct Case {
    const char* card;
    int n;
    const char* want;
  } cases[] = {
      {" 7. 0.1 -0.2 0.3 0.4 0.0 0.0 ;", 2, " 7. 0.1 0.2 0.3 0.4 0.0 0.0 ;"},
      {" 7. 0.1 -0.2 0.3 0.4 0.0 0.0 ;", 4, " 7. 0.1 -0.2 0.3 -0.4 0.0 0.0 ;"},
      {" 7. 0.1  0.2   0.3 0.4 ;", 2, " 7. 0.1  -0.2   0.3 0.4 ;"},  // runs of blanks are one separator
      {" 7. 0.1 +0.2 ;", 2, " 7. 0.1 -0.2 ;"},
      {" 7. 0.1 0.2 ;", 4, " 7. 0.1 0.2 ;"},        // too few values: nothing lands on the ';'
      {" 7. 0.1 0.2 ;", 3, " 7. 0.1 0.2 ;"},
      {" 7. 0.1 /S1/ ;", 2, " 7. 0.1 /S1/ ;"},      // nor on the label
      {" 7. 0.1 0.2", 4, " 7. 0.1 0.2"},
      // Comments are no values, whatever they hold.
      {" 7. (shift) 0.1 -0.2 ;", 2, " 7. (shift) 0.1 0.2 ;"},
      {" 7. 0.1 (in x) 0.2 <dy 1> 0.3 0.4 ;", 4, " 7. 0.1 (in x) 0.2 <dy 1> 0.3 -0.4 ;"},
      {" 7. 0.1(x)0.2 ;", 2, " 7. 0.1(x)-0.2 ;"},
      {" 7.\t0.1\t-0.2 ;", 2, " 7.\t0.1\t0.2 ;"},  // a tab is a blank
      {" 7. 1 2 3/ F1/ ;", 4, " 7. 1 2 3/ F1/ ;"},      // a label holding a blank is no value
      {" 7. 1 2/S/ ;", 2, " 7. 1 -2/S/ ;"},
      {" 7. 0.1 0.0 ;", 2, " 7. 0.1 0.0 ;"},  // a zero keeps its text
      {" 7. 0.1 -0. ;", 2, " 7. 0.1 -0. ;"},
  };
  for (const auto& c : cases) {
    Card card(c.card);
    NegateField(card, c.n);
    EXPECT_EQ(card.text, c.want) << c.card << " value " << c.n;
  }
}

TEST(FindLabel, LabelPartBeforeTheLastSemicolon) {
  struct Case {
    const char* card;
    bool found;
    const char* part;  // the label part with its ';'
  } cases[] = {
      {" 3. 1.0 /D1/ ;", true, "/D1/ ;"},
      {" 3. 1.0 /DRFT/ ;", true, "/DRFT/ ;"},
      {" 3. 1.0 /A/ ;", true, "/A/ ;"},
      {" 3. 1.0 // ;", true, "// ;"},
      {" 3. 1.0 ;", true, ";"},
      {" 3. 1.0 /D1/;", true, "/D1/;"},
      {" 3. 1.0 /D1/", false, ""},
      {" 3. 1.0 /D1/ ; (x;y)", true, "/D1/ ;"},  // a ';' in a comment ends no card
      {" 3. 1.0 (x/y/) ;", true, ";"},
      {" 3. 1.0 (no end;", false, ""},
      {" 3. 1.0 /D(1/ ;", true, "/D(1/ ;"},  // a '(' in a label opens no comment
      // Blanks before the ';' (a card padded to its columns), the other delimiters.
      {" 3. 1.0 /D1/        ;", true, "/D1/        ;"},
      {" 3. 1.0 'D1' ;", true, "'D1' ;"},
      {" 3. 1.0 \"D1\";", true, "\"D1\";"},
      {" 3. 1.0 'D/1' ;", true, "'D/1' ;"},
  };
  for (const auto& c : cases) {
    Card card(c.card);
    LabelPart part;
    ASSERT_EQ(FindLabel(card, &part), c.found) << c.card;
    if (c.found) {
      EXPECT_EQ(card.text.substr(part.column - 1, part.length + 1), c.part) << c.card;
    }
  }
}

TEST(Repeats, ClosingCardHasCountZero) {
  EXPECT_TRUE(BeamLine::IsClosingRepeat(Card(" 9. 0. ;")));
  EXPECT_TRUE(BeamLine::IsClosingRepeat(Card(" 9. 0.0 ;")));
  EXPECT_TRUE(BeamLine::IsClosingRepeat(Card(" 9. 0;")));
  EXPECT_FALSE(BeamLine::IsClosingRepeat(Card(" 9. 3. ;")));
  EXPECT_FALSE(BeamLine::IsClosingRepeat(Card(" 9. 10. ;")));
  EXPECT_FALSE(BeamLine::IsClosingRepeat(Card(" 9. ;")));
}

TEST(CardLines, SplitWhereTheDeckBrokeTheCard) {
  BeamLine line;
  ASSERT_EQ(line.Read({"/T/", "0", "14. 1 2", "   3 4", " 5 /M/ ;", "SENTINEL"}), BeamLine::ReadResult::kOk);
  ASSERT_EQ(line.Count(), 3u);
  const Card& card = line.Cards()[2];
  EXPECT_EQ(card.text, " 14. 1 2 3 4 5 /M/ ;");
  NegateField(line.Cards()[2], 3);  // a value of the second line
  std::vector<std::string> want{" /T/", " 0", " 14. 1 2", " -3 4", " 5 /M/ ;", " SENTINEL", " SENTINEL"};
  EXPECT_EQ(line.WrittenLines(), want);
}

TEST(CardLines, UnclosedCardStaysAsItsLines) {
  BeamLine line;
  ASSERT_EQ(line.Read({"/T/", "0", "4. 1 2 3 ;", "5.01 1 2", "(comment)", "SENTINEL"}),
            BeamLine::ReadResult::kOk);
  ASSERT_EQ(line.Count(), 5u);
  EXPECT_EQ(line.Cards()[3].text, " 5.01 1 2");
  EXPECT_EQ(line.Cards()[4].text, " (comment)");
}

// A comment line inside a card that spans lines is no end of the card: the
// card is joined across it (a ';' inside a comment closes nothing) and the
// comment is written back between the card's lines, also where the card
// itself goes or loses the field the comment stood before.
TEST(CardLines, CommentInsideACardStaysInside) {
  BeamLine line;
  ASSERT_EQ(line.Read({"/T/", "0", "5.01 0.3", "  (field; aperture)", "<second>", "1.0 4.0 /Q1/ ;",
                       "3. 1.0 /D1/", "(length)", ";", "1. 1 2 3", "(emittance)", "4 5 6 7 ;", "SENTINEL"}),
            BeamLine::ReadResult::kOk);
  ASSERT_EQ(line.Count(), 5u);
  EXPECT_EQ(line.Cards()[2].text, " 5.01 0.3 1.0 4.0 /Q1/ ;");
  std::vector<std::string> quad{" 5.01 0.3", " (field; aperture)", " <second>", " 1.0 4.0 /Q1/ ;"};
  EXPECT_EQ(line.Cards()[2].Lines(), quad);
  // The drift's label moves away: its comment follows what is left of it.
  LabelPart part;
  Card& drift = line.Cards()[3];
  ASSERT_TRUE(FindLabel(drift, &part));
  drift.text.replace(part.column - 1, part.length + 1, ";");
  std::vector<std::string> drift_lines{" 3. 1.0 ;", " (length)"};
  EXPECT_EQ(drift.Lines(), drift_lines);
  // A beam card inside the line goes; its comment stays in its place.
  line.Cards()[4].Blank();
  line.Compact();
  ASSERT_EQ(line.Count(), 5u);
  EXPECT_EQ(line.Cards()[4].text, " (emittance)");
}

// The inversion takes a card where the readers take one: behind comments
// on its first line, with a type field that a comment or label ends, and
// over a next line that begins with a comment but holds values. Such a card
// moves whole; a card that goes leaves its comments in place.
TEST(CardLines, CardsAreTakenAsTheReadersTakeThem) {
  struct Case {
    std::vector<std::string> cards;  // between the beam card and the SENTINELs
    std::vector<std::string> want;   // written behind the beam card
  } cases[] = {
      {{"5(x) 0.3 1.0", " 4.0 /Q2/ ;", "3. 1.0 ;"}, {" 3. 1.0 ;", " 5.(x) 0.3 1.0", " 4.0 /Q2/ ;"}},
      {{"5.\t0.3 1.0", "\t4.0 /Q2/ ;", "3. 1.0 ;"}, {" 3. 1.0 ;", " 5.\t0.3 1.0", " 4.0 /Q2/ ;"}},
      // A '<' inside a label opens no comment: the ';' behind it ends the card.
      {{"3. 2.0 /D</ ;", "14. 0 3. 23E+06 0.20045", "/Q1/ ;", "3. 1.0 /D1/ ;"},
       {" 3. 1.0 /D1/ ;", " 14. 0 3. 23E+06 0.20045", " /Q1/ ;", " 3. 2.0 /D</ ;"}},
      {{"(c)3.", " 0.25 /D1/ ;", "5. 0.3 1.0 4.0 /Q1/ ;"}, {" 5. 0.3 1.0 4.0 /Q1/ ;", " (c)3.", " 0.25 /D1/ ;"}},
      {{"5. 0.3", "(c) 1.0 4.0 /Q1/ ;", "3. 0.25 ;"}, {" 3. 0.25 ;", " 5. 0.3", " (c) 1.0 4.0 /Q1/ ;"}},
      {{"5<. 03.-1 .0 4.0 /Q2/ ;", "3 1.0", "/D1/ ;", "5. 0.3 1.0 4.0 /Q1/ ;"},
       {" 5. 0.3 1.0 4.0 /Q1/ ;", " 5.<. 03.-1 .0 4.0 /Q2/ ;", " 3 1.0", " /D1/ ;"}},
      {{"3. 1.0 ;", "(keep)8. 1 2", "<too> 3 ;", "5. 0.3 1.0 4.0 /Q1/ ;"},
       {" 5. 0.3 1.0 4.0 /Q1/ ;", " (keep)", " 3. 1.0 ;"}},
      {{"3. 1.0 ;", "(k) 7. 0.1 -0.2", "(c) 0.3 0.4 ;"}, {" (k) 7. 0.1 0.2", " (c) -0.3 0.4 ;", " 3. 1.0 ;"}},
      // A label handed on to a drift over several lines goes in front of its
      // ';': its lines still begin with the fields they began with.
      {{"3. 2.0 /1 11/ ;", "3. 2.0 /DD1/", ";", "3. 1.0 ;"},
       {" 3. 1.0 /DD1/ ;", " 3. 2.0 /1 11/", " ;", " 3. 2.0 ;"}},
      {{"3. 2.0 /AB/ ;", "3. 2.0", "(c)", "/DD1/ ;", "3. 1.0 ;"},
       {" 3. 1.0 /DD1/ ;", " 3. 2.0 /AB/", " (c)", " ;", " 3. 2.0 ;"}},
      {{"3. 2.0 /A B/", "(c)", "; (d)", "3. 1.0 /D/ ;"}, {" 3. 1.0 /A B/ ;", " 3. 2.0", " (c)", " ;       (d)"}},
      // A card that begins behind the ';' ending one from the line before
      // goes on over the next line: both cards move whole.
      {{"3. 2.0", " ;5. 0.3 1.0", "4.0 /Q1/ ;", "3. 1.0 ;"},
       {" 3. 1.0 ;", " 5. 0.3 1.0", " 4.0 /Q1/ ;", " 3. 2.0", " ;"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> deck{"/T/", "0", "1. 1 2 3 4 5 6 7 ;"};
    deck.insert(deck.end(), c.cards.begin(), c.cards.end());
    deck.push_back("SENTINEL");
    BeamLine line;
    ASSERT_EQ(line.Read(deck), BeamLine::ReadResult::kOk);
    int f = line.FirstLineCard();
    ASSERT_GT(f, 0) << c.cards[0];
    line.BlankAndNegate(f);
    line.Compact();
    line.Reverse(f);
    line.MoveDriftLabels(f);
    std::vector<std::string> want{" /T/", " 0", " 1. 1 2 3 4 5 6 7 ;"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back(" SENTINEL");
    want.push_back(" SENTINEL");
    EXPECT_EQ(line.WrittenLines(), want) << c.cards[0];
  }
}

// The first line is the title and the second the indicator, whatever they
// hold: a blank title stays a blank first line.
TEST(CardLines, TitleAndIndicatorAreTheFirstTwoLines) {
  BeamLine line;
  ASSERT_EQ(line.Read({"", "0", "1. 1 2 3 4 5 6 7 ;", "5. 0.3 1.0 4.0 /Q1/ ;", "3. 1.0 ;", "SENTINEL"}),
            BeamLine::ReadResult::kOk);
  int f = line.FirstLineCard();
  ASSERT_EQ(f, 4);
  line.BlankAndNegate(f);
  line.Compact();
  line.Reverse(f);
  line.MarkTitle();
  std::vector<std::string> want{"", " 0", " 1. 1 2 3 4 5 6 7 ;", " 3. 1.0 ;", " 5. 0.3 1.0 4.0 /Q1/ ;",
                                " SENTINEL", " SENTINEL"};
  EXPECT_EQ(line.WrittenLines(), want);
}

TEST(CardLines, FullWidthLineKeepsItsLastColumn) {
  Card card(" " + std::string(131, 'x') + ";");
  std::vector<std::string> lines = card.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 132u);
  EXPECT_EQ(lines[0].back(), ';');
}

TEST(Inversion, FailedWriteIsReportedAndNothingElse) {
  const std::string path = "flipl_test_FOR001.DAT";
  const std::string deck = "/L/\r\n0\r\n1. 1 2 3 4 5 6 7 ;\r\n3. 1.0 ;\r\nSENTINEL\r\nSENTINEL\r\n";
  std::ofstream(path, std::ios::binary) << deck;
  std::istringstream in("Y\n");
  std::ostringstream out;
  auto failing = [](const std::string&, const std::vector<std::string>&, std::string* error) {
    *error = "disk full";
    return false;
  };
  EXPECT_EQ(InversionMain(path, in, out, failing), 2);
  EXPECT_NE(out.str().find(" FOR001.DAT not modified: disk full\n"), std::string::npos) << out.str();
  std::ifstream back(path, std::ios::binary);
  std::stringstream ss;
  ss << back.rdbuf();
  EXPECT_EQ(ss.str(), deck);
  std::remove(path.c_str());
}

const char kLine[] = "/L/\r\n0\r\n1. 1 2 3 4 5 6 7 ;\r\n3. 1.0 /D1/ ;\r\n3. 2.0 /D2/ ;\r\nSENTINEL\r\nSENTINEL\r\n";
const char kReversed[] =
    " /*PLOT*L/\r\n 0\r\n 1. 1 2 3 4 5 6 7 ;\r\n 3. 2.0 /D1/ ;\r\n 3. 1.0 ;\r\n SENTINEL\r\n SENTINEL\r\n";

DeckWriter Replace() {
  return [](const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return textfile::WriteLines(path, lines, error);
  };
}

TEST(Inversion, ReadOnlyDeckIsRefusedWithItsReasonAndKept) {
  const std::string path = "flipl_test_readonly_FOR001.DAT";
  tooltest::SetReadOnly(path, false);
  ASSERT_TRUE(testfiles::WriteAll(path, kLine));
  tooltest::SetReadOnly(path, true);
  tooltest::Dialogue d;
  d.On(" Modify FOR001.DAT [Y/N] ? ", {"Y"});
  EXPECT_EQ(InversionMain(path, d.in(), d.out(), Replace()), 2);
  EXPECT_TRUE(tooltest::EndsWith(d.Transcript(), " FOR001.DAT not modified: " + path + " is read-only\n"))
      << d.Transcript();
  EXPECT_EQ(testfiles::ReadAll(path), kLine);
  EXPECT_TRUE(textfile::IsReadOnly(path));
  tooltest::SetReadOnly(path, false);
  std::remove(path.c_str());
}

// Another program saves the deck while FLIPL32 asks its question: only Y
// or y replaces that save; anything else keeps it and says so, and ends as
// the user's answer (the end of the input is no answer).
TEST(Inversion, AnotherProgramsSaveIsKeptUnlessTheUserSaysYes) {
  const std::string path = "flipl_test_two_writers_FOR001.DAT";
  const std::string other = "/Other/\r\n0\r\n3. 5. ;\r\nSENTINEL\r\nSENTINEL\r\n";
  struct Case {
    std::vector<std::string> answers;  // to " Overwrite it [Y/N] ? "; none: the input ends
    bool overwritten;
    int exit;
  } cases[] = {{{"N"}, false, 0}, {{""}, false, 0}, {{}, false, 3}, {{"y"}, true, 0}, {{"Y"}, true, 0}};
  for (const auto& c : cases) {
    std::string answer = c.answers.empty() ? "<end of input>" : c.answers[0];
    ASSERT_TRUE(testfiles::WriteAll(path, kLine));
    tooltest::Dialogue d;
    d.On(" Modify FOR001.DAT [Y/N] ? ", {"Y"}, [&] { ASSERT_TRUE(testfiles::WriteAll(path, other)); });
    d.On(" Overwrite it [Y/N] ? ", c.answers);
    EXPECT_EQ(InversionMain(path, d.in(), d.out(), Replace()), c.exit) << answer;
    EXPECT_NE(d.Transcript().find(" FOR001.DAT was changed by another program since it was read.\n"
                                  " Overwrite it [Y/N] ? "),
              std::string::npos) << answer << "\n" << d.Transcript();
    EXPECT_EQ(d.Transcript().find(" FOR001.DAT not written: the other program's deck is kept.\n") != std::string::npos,
              !c.overwritten) << answer << "\n" << d.Transcript();
    EXPECT_EQ(testfiles::ReadAll(path), c.overwritten ? std::string(kReversed) : other) << answer;
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace flipl
