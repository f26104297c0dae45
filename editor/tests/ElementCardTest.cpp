#include <gtest/gtest.h>

#include <functional>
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
      // A label glued to the token before it is the label all the same.
      {" 2./B1/ ;", 1, 2, 1, "", {}, "B1", '/', '/'},
      {" 3. 1.0/D1/ ;", 1, 3, 1, "", {"1.0"}, "D1", '/', '/'},
      {" 4. 1.6 9.74 0 /1 .B/;", 1, 4, 1, "", {"1.6", "9.74", "0"}, "1 .B", '/', '/'},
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

TEST(ElementCardTest, LongTokensAndSurplusValuesAreKeptWhole) {
  std::string line = " 3. 1.2345678901234567890123 /ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ;";
  ElementCard card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 1u);
  EXPECT_EQ(card.parameters[0], "1.2345678901234567890123");
  EXPECT_EQ(card.label, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

  // A 30-field matrix row on one line: every value stays, also when the
  // dialog's seven fields are edited.
  line = " 14.";
  for (int i = 1; i <= 29; ++i) line += " " + std::to_string(i) + ".";
  line += " /ROW/ ;";
  card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 29u);
  EXPECT_EQ(card.parameters.back(), "29.");
  EXPECT_EQ(card.label, "ROW");
  ElementFields shown = card.Fields(7);
  ElementFields edited = shown;
  edited.values[0] = "1.5";
  std::string expected = " 14. 1.5";
  for (int i = 2; i <= 29; ++i) expected += " " + std::to_string(i) + ".";
  EXPECT_EQ(card.Compose(shown, edited), expected + " /ROW/ ;");
}

// OK with no field changed gives the line byte for byte, whatever the
// dialog has fields for: the fields are those of each type's dialog.
TEST(ElementCardTest, UnchangedFieldsGiveTheLineAsItWas) {
  const struct {
    const char* line;
    size_t fields;
  } cases[] = {
      {" 5. 0.5 5.0 100.0 /QUAD/ ;", 3},
      {" -10. 1.0 1.0 10.0 0.1 /FIT/ ;", 4},
      {"  5.01 0.5 5.0 100.0 ;", 3},
      {" 15. 1.0 /MM/ 0.1 ;", 3},
      {" 15. 1.0 'MM' 0.1 \"U\" ;", 3},
      {" 15. 8.0 MM 0.001 ;", 3},
      {"53.1 ;", 0},
      {"60.0 0.13957 0.10566 0.0 26.0 /DCAY/ ;", 4},
      {"   3.   1.0    7.0   /D/;", 1},
      {" 16. 5. 4.0 9.9 ;", 2},
      {" 6. 1. 8.0 3. 6.0 /SL1/ ;", 2},  // a slit card in the update dialog
      {" 28. 1. 2. 3. ;", 0},
      {" 50. 1.0 -10.0 10.0 1.0 ;", 3},
      {" +3. 1.0 ;", 1},
      {" 3. 1.0 ;  ", 1},
      {" 3. 1.0", 1},
      {" 5. 0.5 5.0", 3},
      {" 1. .1 10. .1 10. 0. 0. 1. 0. /ADD/ ;", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ElementCard card = ElementCard::Split(c.line);
    EXPECT_EQ(card.Compose(card.Fields(c.fields), card.Fields(c.fields)), c.line);
  }
}

struct EditCase {
  const char* what;
  const char* line;
  size_t fields;
  std::function<void(ElementFields&)> edit;
  const char* composed;
};

TEST(ElementCardTest, EditedFieldsChangeOnlyTheirValues) {
  const EditCase cases[] = {
      {"only exactly \"-\" negates", " -10. 1.0 1.0 10.0 0.1 /FIT/ ;", 4, [](ElementFields& f) { f.sign = ""; },
       " 10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {"\"--\" is no sign", " -10. 1.0 1.0 10.0 0.1 /FIT/ ;", 4, [](ElementFields& f) { f.sign = "--"; },
       " 10. 1.0 1.0 10.0 0.1 /FIT/ ;"},
      {"a cleared field drops its value", " 5. 0.5 5.0 100.0 /QUAD/ ;", 3,
       [](ElementFields& f) {
         f.values[1].clear();
         f.label.clear();
         f.vary = "010";
         f.sign = "-";
       },
       " -5.010 0.5 100.0 ;"},
      {"an edited unit name gets its quote", " 15. 8.0 MM 0.001 ;", 3, [](ElementFields& f) { f.values[1] = "CM"; },
       " 15. 8.0 /CM/ 0.001 ;"},
      {"an untouched unit name keeps its own form", " 15. 8.0 MM 0.001 ;", 3,
       [](ElementFields& f) { f.values[2] = "0.01"; }, " 15. 8.0 MM 0.01 ;"},
      {"fields the card lacked", " 15. 8.0 ;", 3,
       [](ElementFields& f) {
         f.values[1] = "CM";
         f.values[2] = "0.01";
         f.label = "U";
       },
       " 15. 8.0 /CM/ 0.01 /U/ ;"},
      {"the update dialog keeps the slit's vertical values", " 6. 1. 8.0 3. 6.0 /SL1/ ;", 2,
       [](ElementFields& f) { f.values[1] = "9.0"; }, " 6. 1. 9.0 3. 6.0 /SL1/ ;"},
      {"the Kalvion special dialog keeps a third value", " 16. 5. 4.0 9.9 ;", 2,
       [](ElementFields& f) { f.values[1] = "4.5"; }, " 16. 5. 4.5 9.9 ;"},
      {"a card with no fields keeps its values", " 28. 1. 2. ;", 0, [](ElementFields& f) { f.label = "R"; },
       " 28. 1. 2. /R/ ;"},
      {"the fourth value of a Kalvion limits card", " 50. 1.0 -10.0 10.0 1.0 ;", 3,
       [](ElementFields& f) { f.values[0] = "2.0"; }, " 50. 2.0 -10.0 10.0 1.0 ;"},
      {"a label in double quotes keeps them", " 4. 1.0 10.0 0.0 \"BEND\" ;", 3,
       [](ElementFields& f) { f.label = "B2"; }, " 4. 1.0 10.0 0.0 \"B2\" ;"},
      {"an untouched code token stays as written", " +3.0 1.0 ; rest", 1,
       [](ElementFields& f) { f.values[0] = "2.0"; }, " +3.0 2.0 ; rest"},
      {"a card without its ';' gets one", " 3. 1.0", 1, [](ElementFields& f) { f.values[0] = "2.0"; }, " 3. 2.0 ;"},
      {"a glued label edited stays the one label", " 2./B1/ ;", 1, [](ElementFields& f) { f.label = "C3"; },
       " 2. /C3/ ;"},
      {"a label with a blank stays whole", " 4. 1.6 9.74 0 /1 .B/;", 3, [](ElementFields& f) { f.values[0] = "0.35"; },
       " 4. 0.35 9.74 0 /1 .B/ ;"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ElementCard card = ElementCard::Split(c.line);
    ElementFields edited = card.Fields(c.fields);
    c.edit(edited);
    EXPECT_EQ(card.Compose(card.Fields(c.fields), edited), c.composed);
  }
}

}  // namespace
