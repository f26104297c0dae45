/*
 * Checks the static lookup tables for element type codes, unit names and special card texts
 * against fixed expected values. Each test walks a case array and asks the table's static lookups
 * about one entry at a time, so a changed table row fails on the matching case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ElementTypeTable.h"
#include "SpecialCardTexts.h"
#include "UnitTable.h"

namespace {

using deck::ElementTypeTable;

TEST(ElementTypeTable, CountsAndDecks) {
  // Each row fixes a code's field count, its written vary count, whether the keyword editor
  // accepts it, and whether it belongs to the Kalvion and the Zembra code sets; code 8, for
  // example, is Kalvion only.
  struct Case { int code; int fields; int writtenVary; bool keyed; bool kalvion; bool zembra; } cases[] = {
      {1, 8, 6, true, true, true},     {4, 4, 3, true, true, true},
      {5, 4, 2, true, true, true},     {6, 5, 0, true, true, true},
      {8, 8, 6, true, true, false},    {12, 16, 15, true, true, true},
      {13, 2, 0, true, true, true},    {14, 8, 6, true, true, true},
      {16, 4, 2, true, true, true},    {17, 1, 0, true, true, true},
      {22, 5, 0, true, true, false},   {23, 4, 1, true, true, false},
      {25, 5, 1, true, true, false},   {26, 4, 1, false, false, true},
      {27, 4, 1, true, false, true},   {29, 8, 1, true, false, true},
      {30, 12, 1, true, false, true},  {50, 5, 1, true, true, true},
      {51, 5, 1, true, false, true},   {53, 1, 1, true, false, true},
      {60, 5, 1, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ElementTypeTable::FieldCount(c.code), c.fields) << c.code;
    EXPECT_EQ(ElementTypeTable::WrittenVaryCount(c.code), c.writtenVary) << c.code;
    EXPECT_EQ(ElementTypeTable::KeywordEditorAccepts(c.code), c.keyed) << c.code;
    EXPECT_EQ(ElementTypeTable::IsKalvionCode(c.code), c.kalvion) << c.code;
    EXPECT_EQ(ElementTypeTable::IsZembraCode(c.code), c.zembra) << c.code;
  }
  // Codes in the gaps between listed ones must have no table entry, and the editor must refuse
  // them as well.
  for (int code : {0, 28, 31, 49, 54, 59, 61}) {
    EXPECT_EQ(ElementTypeTable::Find(code), nullptr) << code;
    EXPECT_FALSE(ElementTypeTable::KeywordEditorAccepts(code)) << code;
  }
  EXPECT_STREQ(ElementTypeTable::Find(6)->zembraKeyword, "SLIT");
  EXPECT_STREQ(ElementTypeTable::Find(29)->names[0], "Jump over Collimator");
}

TEST(UnitTable, CardFactorsAreNameOverDefault) {
  // The expected factor is the unit name's factor over the class default, for example class 1 with
  // "MM" gives 0.001 / 0.01 = 0.1. A name that is padded with trailing blanks is accepted, but a
  // leading blank, an unknown name or an out-of-range class is refused.
  struct Case { int unitClass; const char* name; bool allowed; float factor; } cases[] = {
      {8, "MM", true, 0.001f},
      {8, "MM  ", true, 0.001f},
      {1, "MM", true, 0.001f / 0.01f},
      {1, "FT", true, 0.3048f / 0.01f},
      {7, "DEG", true, 0.01745329f / 0.0174533f},
      {2, "R", true, 1.0f / 0.001f},
      {6, "P/10", true, 0.001f / 0.01f},
      {6, "PPM", true, 0.000001f / 0.01f},
      {9, "G", true, 0.0001f / 0.1f},
      {10, "MO", true, 1.0f},
      {11, "GEV", true, 1.0f},
      {11, "MO", false, 0},
      {8, "XY", false, 0},
      {12, "MM", false, 0},
      {0, "MM", false, 0},
      {8, " MM", false, 0},
  };
  for (const auto& c : cases) {
    float factor = -1;
    EXPECT_EQ(deck::UnitTable::CardFactor(c.unitClass, c.name, &factor), c.allowed) << c.name;
    if (c.allowed) {
      EXPECT_FLOAT_EQ(factor, c.factor) << c.unitClass << c.name;
    }
  }
  // The names of these five classes are counted together, so adding or dropping a name shows up,
  // while moving one between them does not.
  size_t names = 0;
  for (int c : {1, 2, 6, 9, 10}) names += deck::UnitTable::AllowedNames(c).size();
  EXPECT_EQ(names, 21u);
  // This is an exact float comparison, so the table must hold this very literal.
  EXPECT_EQ(deck::UnitTable::DefaultFactor(7), 0.0174533f);
}

// The boolean picks the deck kind, and one number can have a text for one kind and null for the
// other, as codes 48 and 28 and unit class 12 show.
TEST(SpecialCardTexts, ByDeckKind) {
  EXPECT_STREQ(deck::IoCodeText(48, false), "Bend 2nd parameter means angle");
  EXPECT_EQ(deck::IoCodeText(48, true), nullptr);
  EXPECT_STREQ(deck::IoCodeText(210, true), "Neutral daughter aperture observation");
  EXPECT_STREQ(deck::UnitClassText(9, false), "Magnetig field dimension");
  EXPECT_EQ(deck::UnitClassText(3, true), nullptr);
  EXPECT_EQ(deck::UnitClassText(12, false), nullptr);
  EXPECT_STREQ(deck::UnitClassText(12, true), "Particle energy dimension");
  EXPECT_STREQ(deck::SpecialParameterText(14, false), "Slits instaed of update");
  EXPECT_STREQ(deck::SpecialParameterText(28, true), "Quad I4 fringing field integral");
  EXPECT_EQ(deck::SpecialParameterText(28, false), nullptr);
  EXPECT_STREQ(deck::SpecialParameterText(1, true), "Bend field 2nd derivative ");
}

}  // namespace
