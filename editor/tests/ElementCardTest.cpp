#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElementCard.h"

namespace {

struct SplitCase {
  const char* line;
  int32_t sign, code, blanks;
  const char* vary;
  std::vector<std::string> parameters;
  const char* label;
  char labelQuote, unitQuote;
};

TEST(ElementCardTest, SplitsCardsIntoTheirFields) {
  const SplitCase cases[] = {
      {" 5. 0.5 5.0 100.0 /QUAD/ ;", 1, 5, 1, "", {"0.5", "5.0", "100.0"}, "QUAD", '/', '/'},
      {" -10. 1.0 1.0 10.0 0.1 /FIT/ ;", -1, 10, 1, "", {"1.0", "1.0", "10.0", "0.1"}, "FIT", '/', '/'},
      {"  5.01 0.5 5.0 100.0 ;", 1, 5, 2, "01", {"0.5", "5.0", "100.0"}, "", '/', '/'},
      {" 15. 1.0 /MM/ 0.1 ;", 1, 15, 1, "", {"1.0", "MM", "0.1"}, "", '/', '/'},
      {" 15. 1.0 'MM' 0.1 \"U1\" ;", 1, 15, 1, "", {"1.0", "MM", "0.1"}, "U1", '"', '\''},
      // A unit name without its closing quote keeps every character.
      {" 15. 1.0 /MM 0.1 ;", 1, 15, 1, "", {"1.0", "MM", "0.1"}, "", '/', '/'},
      // Only a units card has a name in its second value.
      {" 5. 1.0 /MM/ 0.1 ;", 1, 5, 1, "", {"1.0", "/MM/", "0.1"}, "", '/', '/'},
      {"53.1 ;", 1, 53, 0, "1", {}, "", '/', '/'},
      {" 17. /SECO/ ;", 1, 17, 1, "", {}, "SECO", '/', '/'},
      // The label ends at the next quote of any kind; what follows the
      // last ';' is no part of the card.
      {" 3. 1.0 'D1/x ; ", 1, 3, 1, "", {"1.0"}, "D1", '\'', '/'},
      {" 3. 1.0 /D1/ ;; ", 1, 3, 1, "", {"1.0", "/D1/", ";"}, "", '/', '/'},
      {" 3 1.0 ;", 1, 3, 1, "", {"1.0"}, "", '/', '/'},
      {"\t 3.0\t2.5 ;", 1, 3, 0, "0", {"2.5"}, "", '/', '/'},
      {" x. 1.0 ;", 1, 0, 1, "", {"1.0"}, "", '/', '/'},
      {" -2147483648. 1.0 ;", 1, 0, 1, "", {"1.0"}, "", '/', '/'},
      {"", 1, 0, 0, "", {}, "", '/', '/'},
      {"   ", 1, 0, 3, "", {}, "", '/', '/'},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    ElementCard card = ElementCard::Split(c.line);
    EXPECT_EQ(card.sign, c.sign);
    EXPECT_EQ(card.typeCode, c.code);
    EXPECT_EQ(card.leadingBlanks, c.blanks);
    EXPECT_EQ(card.varyDigits, c.vary);
    EXPECT_EQ(card.parameters, c.parameters);
    EXPECT_EQ(card.label, c.label);
    EXPECT_EQ(card.labelQuote, c.labelQuote);
    EXPECT_EQ(card.unitQuote, c.unitQuote);
  }
}

TEST(ElementCardTest, LongTokensAndSurplusValuesAreCut) {
  std::string line = " 3. 1.2345678901234567890123 /ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ;";
  ElementCard card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 1u);
  EXPECT_EQ(card.parameters[0], "1.234567890123456789");
  EXPECT_EQ(card.label, "ABCDEFGHIJKLMNOPQRS");

  // 25 values: the code and 19 values stay, and the label at the end too.
  line = " 14.";
  for (int i = 1; i <= 25; ++i) line += " " + std::to_string(i) + ".";
  line += " /ROW/ ;";
  card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 19u);
  EXPECT_EQ(card.parameters.back(), "19.");
  EXPECT_EQ(card.label, "ROW");
  EXPECT_EQ(card.Compose("", 7), " 14. 1. 2. 3. 4. 5. 6. 7. /ROW/ ;");
}

struct ComposeCase {
  const char* line;
  size_t count;  // parameters the type handles
  const char* composed;
};

TEST(ElementCardTest, ComposesTheCardUnchangedFromItsOwnFields) {
  const ComposeCase cases[] = {
      {" 5. 0.5 5.0 100.0 /QUAD/ ;", 3, " 5. 0.5 5.0 100.0 /QUAD/ ;"},
      {" -10. 1.0 1.0 10.0 0.1 /FIT/ ;", 4, " -10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {"  5.01 0.5 5.0 100.0 ;", 3, "  5.01 0.5 5.0 100.0 ;"},
      {" 15. 1.0 /MM/ 0.1 ;", 3, " 15. 1.0 /MM/ 0.1 ;"},
      {" 15. 1.0 'MM' 0.1 \"U\" ;", 3, " 15. 1.0 'MM' 0.1 \"U\" ;"},
      {" 4. 1.0 10.0 0.0 \"BEND\" ;", 3, " 4. 1.0 10.0 0.0 \"BEND\" ;"},
      {"53.1 ;", 0, "53.1 ;"},
      {"60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;", 4, "60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;"},
      // Canonical spacing, values beyond the type's count dropped.
      {"   3.   1.0    7.0   /D/;", 1, "   3. 1.0 /D/ ;"},
      {" 16. 5. 4.0 9.9 ;", 2, " 16. 5. 4.0 ;"},
      {" 6. 0. 1. ;", 4, " 6. 0. 1. ;"},
  };
  for (const ComposeCase& c : cases) {
    SCOPED_TRACE(c.line);
    ElementCard card = ElementCard::Split(c.line);
    EXPECT_EQ(card.Compose(card.sign < 0 ? "-" : "", c.count), c.composed);
  }
}

TEST(ElementCardTest, ComposesFromEditedFields) {
  ElementCard card = ElementCard::Split(" -10. 1.0 1.0 10.0 0.1 /FIT/ ;");
  // Only exactly "-" negates.
  EXPECT_EQ(card.Compose("", 4), " 10. 1.0 1.0 10.0 0.1 /FIT/ ;");
  EXPECT_EQ(card.Compose("--", 4), " 10. 1.0 1.0 10.0 0.1 /FIT/ ;");
  EXPECT_EQ(card.Compose(" -", 4), " 10. 1.0 1.0 10.0 0.1 /FIT/ ;");

  card = ElementCard::Split(" 5. 0.5 5.0 100.0 /QUAD/ ;");
  card.parameters[1].clear();  // a cleared field drops its value
  card.label.clear();
  card.varyDigits = "010";
  EXPECT_EQ(card.Compose("-", 3), " -5.010 0.5 100.0 ;");

  // A units card gets its name quoted even when it had no quote.
  card = ElementCard::Split(" 15. 8.0 MM 0.001 ;");
  EXPECT_EQ(card.Compose("", 3), " 15. 8.0 /MM/ 0.001 ;");
  // Fields that the card lacked, filled in the dialog.
  card = ElementCard::Split(" 15. 8.0 ;");
  card.parameters.resize(3);
  card.parameters[1] = "CM";
  card.parameters[2] = "0.01";
  card.label = "U";
  EXPECT_EQ(card.Compose("", 3), " 15. 8.0 /CM/ 0.01 /U/ ;");
}

}  // namespace
