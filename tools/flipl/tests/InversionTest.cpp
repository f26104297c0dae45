#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "BeamLine.h"
#include "CardFields.h"
#include "InversionMain.h"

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
  ASSERT_EQ(line.Read({"/T/", "0", "3. 1.0", "(comment)", "4. 1 2 3 ;", "5.01 1 2", "SENTINEL"}),
            BeamLine::ReadResult::kOk);
  ASSERT_EQ(line.Count(), 6u);
  EXPECT_EQ(line.Cards()[2].text, " 3. 1.0");
  EXPECT_EQ(line.Cards()[5].text, " 5.01 1 2");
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
  EXPECT_EQ(InversionMain(path, in, out, failing), 0);
  EXPECT_NE(out.str().find(" FOR001.DAT not modified: disk full\n"), std::string::npos) << out.str();
  std::ifstream back(path, std::ios::binary);
  std::stringstream ss;
  ss << back.rdbuf();
  EXPECT_EQ(ss.str(), deck);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace flipl
