/*
 * Checks how ElementCard takes one deck line apart and puts it back together. Split reads the line
 * into sign, type code, leading blanks, vary digits, value tokens, label and the quote characters
 * it finds. Fields(n) gives the n value fields a dialog shows, along with sign, vary digits and
 * label. Compose(shown, edited) and Problem(shown, edited, &field) each take two Fields results,
 * the one shown and the one after editing, so a field whose text did not change keeps its token
 * exactly as written. Each test walks a table of cases under SCOPED_TRACE, so a failure names the
 * line or case that broke.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ElementCard.h"

namespace {

// One line and every part Split should find in it: sign is 1 or -1, code the type code, blanks the
// count of blanks before the code, vary the digits after the code's point, parameters the value
// tokens in order.
struct SplitCase {
  const char* line;
  int32_t sign, code, blanks;
  const char* vary;
  std::vector<std::string> parameters;
  const char* label;
  // Where the line has no label or unit name, the cases expect '/' for its quote, as " 3 1.0 ;"
  // shows.
  char labelQuote, unitQuote;
};

// Traced from the cases: "  5.01 ..." has two blanks, code 5 and vary "01"; "53.1 ;" has none,
// code 53 and vary "1"; in "\t 3.0\t2.5 ;" the tab ends the blank count at zero and the "0" after
// the point is vary digits. The code tokens "x." and "-2147483648." both give code 0 and sign 1,
// and an empty line gives code 0 with no values.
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
  // Every part of the split card is compared, so a case fails if Split puts any part in the wrong
  // place, even an empty one.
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

// Split neither shortens a token nor caps the number of values: a 22-digit value and a 26-letter
// label come back whole.
TEST(ElementCardTest, LongTokensAndSurplusValuesAreKeptWhole) {
  std::string line = " 3. 1.2345678901234567890123 /ABCDEFGHIJKLMNOPQRSTUVWXYZ/ ;";
  ElementCard card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 1u);
  EXPECT_EQ(card.parameters[0], "1.2345678901234567890123");
  EXPECT_EQ(card.label, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

  // A 30-field matrix row on one line: every value stays, also when the
  // dialog's seven fields are edited.
  line = " 14.";
  // Builds " 14. 1. 2. ... 29.", the code followed by 29 values, which Split keeps as 29
  // parameters.
  for (int i = 1; i <= 29; ++i) line += " " + std::to_string(i) + ".";
  line += " /ROW/ ;";
  card = ElementCard::Split(line);
  ASSERT_EQ(card.parameters.size(), 29u);
  EXPECT_EQ(card.parameters.back(), "29.");
  EXPECT_EQ(card.label, "ROW");
  // Fields(7) holds only the first seven values; Compose still writes the other 22 from the card
  // itself, so editing the first value from "1." to "1.5" changes that token alone.
  ElementFields shown = card.Fields(7);
  ElementFields edited = shown;
  edited.values[0] = "1.5";
  // Once a field changes, the line is written with one blank between tokens, which is why the
  // expected text is joined that way.
  std::string expected = " 14. 1.5";
  for (int i = 2; i <= 29; ++i) expected += " " + std::to_string(i) + ".";
  EXPECT_EQ(card.Compose(shown, edited), expected + " /ROW/ ;");
}

// OK with no field changed gives the line byte for byte, whatever the
// dialog has fields for: the fields are those of each type's dialog.
TEST(ElementCardTest, UnchangedFieldsGiveTheLineAsItWas) {
  // fields is how many value fields the type's dialog shows, which may be fewer than the card has
  // (2 of the slit card's 4).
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
  // Shown and edited come from two calls of Fields with the same count, so nothing differs and
  // Compose must return the line unchanged, with its runs of blanks, a '+' before the code, blanks
  // after ';' and a missing ';'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ElementCard card = ElementCard::Split(c.line);
    EXPECT_EQ(card.Compose(card.Fields(c.fields), card.Fields(c.fields)), c.line);
  }
}

// fields is the count given to Fields, edit changes the copy the dialog would hand back, and
// composed is the line Compose must write from it.
struct EditCase {
  const char* what;
  const char* line;
  size_t fields;
  std::function<void(ElementFields&)> edit;
  const char* composed;
};

// Traced from the third case: clearing the second value and the label of " 5. 0.5 5.0 100.0 /QUAD/
// ;" while setting vary "010" and sign "-" gives " -5.010 0.5 100.0 ;". The sign goes before the
// code, the vary digits behind its point, and the cleared parts are left out. An edited unit name
// on code 15 gets '/' quotes, and a line without ';' gains " ;".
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
  // Compose is handed a fresh Fields result as the shown side, so it sees exactly what the lambda
  // changed.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ElementCard card = ElementCard::Split(c.line);
    ElementFields edited = card.Fields(c.fields);
    c.edit(edited);
    EXPECT_EQ(card.Compose(card.Fields(c.fields), edited), c.composed);
  }
}

// What the user typed is judged before the card is made: a label or unit
// name with a delimiter, ';', '(' or control character, a value that is no
// number, vary digits that are no vary code. Fields left alone are not
// judged (they keep their tokens), and a cleared value is dropped.
TEST(ElementCardTest, TypedFieldsTheReadersWouldNotTakeAreRefused) {
  // field is what Problem reports: kLabelField, kVaryField, or the value's place counting from 1
  // (values[1] is field 2); problem is the start of the message, or null when the edit must pass.
  const struct {
    const char* what;
    const char* line;
    std::function<void(ElementFields&)> edit;
    int32_t field;         // at fault; unused when accepted
    const char* problem;   // its start; null: accepted
  } cases[] = {
      {"a label with a slash", " 5. 0.5 5.0 100.0 /QUAD/ ;", [](ElementFields& f) { f.label = "Q/1"; },
       ElementCard::kLabelField, "The label 'Q/1' holds a character no label may hold"},
      {"a label with a semicolon", " 3. 1.0 /D1/ ;", [](ElementFields& f) { f.label = "D;"; },
       ElementCard::kLabelField, "The label 'D;'"},
      {"a label with a parenthesis", " 3. 1.0 ;", [](ElementFields& f) { f.label = "D(1"; },
       ElementCard::kLabelField, "The label 'D(1'"},
      {"a label with a double quote", " 3. 1.0 ;", [](ElementFields& f) { f.label = "D\"1"; },
       ElementCard::kLabelField, "The label 'D\"1'"},
      {"a label with a tab", " 3. 1.0 ;", [](ElementFields& f) { f.label = "D\t1"; }, ElementCard::kLabelField,
       "The label"},
      {"a label with a blank", " 3. 1.0 ;", [](ElementFields& f) { f.label = "D 1"; }, 0, nullptr},
      {"a label cleared", " 3. 1.0 /D1/ ;", [](ElementFields& f) { f.label = ""; }, 0, nullptr},
      {"a value with a comma", " 3. 1.0 /D1/ ;", [](ElementFields& f) { f.values[0] = "1,5"; }, 1,
       "'1,5' is not a number"},
      {"a value with a blank", " 5. 0.5 5.0 100.0 ;", [](ElementFields& f) { f.values[1] = "5 0"; }, 2,
       "'5 0' is not a number"},
      {"a value with a semicolon", " 5. 0.5 5.0 100.0 ;", [](ElementFields& f) { f.values[2] = "1;"; }, 3,
       "'1;' is not a number"},
      {"inf", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "inf"; }, 1, "'inf' is not a number"},
      {"hex", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "0x10"; }, 1, "'0x10' is not a number"},
      {"numbers of every form", " 5. 0.5 5.0 100.0 ;",
       [](ElementFields& f) { f.values = {"-.5", "1.2E-3", "+7"}; }, 0, nullptr},
      {"a value cleared", " 5. 0.5 5.0 100.0 ;", [](ElementFields& f) { f.values[1] = ""; }, 0, nullptr},
      // Only the forms every reader takes: the keyword editor reads a capital
      // E alone, and values within single precision.
      {"a lower-case exponent", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1.5e-3"; }, 1,
       "'1.5e-3' is not written as every reader takes a number: its exponent goes behind a capital E (1.5E-3)."},
      {"a lower-case exponent without a point", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1e-3"; }, 1,
       "'1e-3' is not written as every reader takes a number"},
      {"a lower-case exponent with its sign", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1.5e+00"; }, 1,
       "'1.5e+00' is not written"},
      {"a D exponent", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1.5D0"; }, 1,
       "'1.5D0' is not written as every reader takes a number: its exponent goes behind a capital E (1.5E0)."},
      {"a d exponent", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1.5d-3"; }, 1, "'1.5d-3' is not written"},
      {"past single precision", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1E39"; }, 1,
       "'1E39' is beyond single precision"},
      {"far past it", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "-1.5E+400"; }, 1,
       "'-1.5E+400' is beyond single precision"},
      {"a digit string past it", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = std::string(40, '9'); }, 1,
       "'9999999999999999999999999999999999999999' is beyond single precision"},
      {"the largest and smallest floats, a 20-digit integer", " 5. 0.5 5.0 100.0 ;",
       [](ElementFields& f) { f.values = {"3.4028234E38", "-1.4E-45", "12345678901234567890"}; }, 0, nullptr},
      {"a capital exponent with its sign", " 3. 1.0 ;", [](ElementFields& f) { f.values[0] = "1.5E+00"; }, 0, nullptr},
      {"a value typed into an empty field", " 3. ;", [](ElementFields& f) { f.values[0] = "x"; }, 1,
       "'x' is not a number"},
      {"an untouched value that is no number", " 5. 1.0 /MM/ 0.1 ;", [](ElementFields& f) { f.values[0] = "2.0"; },
       0, nullptr},
      {"a unit name with a slash", " 15. 1.0 /MM/ 0.1 ;", [](ElementFields& f) { f.values[1] = "M/M"; }, 2,
       "The unit name 'M/M'"},
      {"a unit name cleared", " 15. 1.0 /MM/ 0.1 ;", [](ElementFields& f) { f.values[1] = ""; }, 2,
       "A units card needs its unit name."},
      {"a unit name changed", " 15. 1.0 /MM/ 0.1 ;", [](ElementFields& f) { f.values[1] = "CM"; }, 0, nullptr},
      {"the units card's factor", " 15. 1.0 /MM/ 0.1 ;", [](ElementFields& f) { f.values[2] = "0,1"; }, 3,
       "'0,1' is not a number"},
      {"vary digits with a letter", " 5.01 0.5 5.0 100.0 ;", [](ElementFields& f) { f.vary = "0a"; },
       ElementCard::kVaryField, "The vary digits '0a' are no vary code"},
      {"vary digits with a semicolon", " 5. 0.5 5.0 100.0 ;", [](ElementFields& f) { f.vary = "1;"; },
       ElementCard::kVaryField, "The vary digits '1;'"},
      {"a minus alone", " 5. 0.5 5.0 100.0 ;", [](ElementFields& f) { f.vary = "1-"; }, ElementCard::kVaryField,
       "The vary digits '1-'"},
      {"negative and lettered vary codes", " 1. 1 2 3 4 5 6 7 ;", [](ElementFields& f) { f.vary = "1-2Z0-A"; }, 0,
       nullptr},
  };
  // Traced from the cases: "-.5", "1.2E-3", "+7", "1.5E+00", a 20-digit integer and "3.4028234E38"
  // pass. A comma, blank or ';' inside, "inf", "0x10", a lower-case or D exponent, and "1E39"
  // fail. For vary digits "1-2Z0-A" passes, while "0a", "1;" and a trailing "-" fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ElementCard card = ElementCard::Split(c.line);
    // Three fields for a units card (code 15), else one per value but at least one: " 5. 0.5 5.0
    // 100.0 ;" gets three, and " 3. ;" gets one to type into.
    const ElementFields shown = card.Fields(card.typeCode == 15 ? 3 : std::max<size_t>(card.parameters.size(), 1));
    ElementFields edited = shown;
    c.edit(edited);
    // 99 matches no expected field, so a refusal that leaves field unset fails the check below.
    int32_t field = 99;
    const std::string problem = card.Problem(shown, edited, &field);
    if (!c.problem) {
      EXPECT_EQ(problem, "");
    } else {
      // Only the start of the message must match, so each case names as much of it as it tests;
      // the whole message is printed on failure.
      EXPECT_EQ(problem.compare(0, std::strlen(c.problem), c.problem), 0) << problem;
      EXPECT_EQ(field, c.field);
    }
  }
}

}  // namespace
