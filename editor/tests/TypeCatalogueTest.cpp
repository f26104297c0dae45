/*
 * Checks the type catalogue's lookup functions against fixed case tables: the dialog resource and
 * vary-digit count of each type code in both modes, the parameter labels and how the update,
 * bend-angle, mode, quad and prism flags and the display text change them, the length of each help
 * page, which type buttons each mode enables, the icon cell of each kind, and where the help
 * window goes beside a dialog. Each table is walked in a loop, and every expectation streams the
 * code or index, so a failing row names itself.
 */
#include "TypeCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The dialog resource of each type in Kalvion and Zembra mode (update mode
// off), and its vary digits.
TEST(TypeCatalogue, DialogsAndVaryDigitsPerType) {
  // The dialog columns hold absolute resource numbers while DialogChoice returns an offset from
  // 8001; type 16, for one, expects offset 2 (8003) with mode 0 and offset 3 (8004) with mode 1.
  struct Case {
    int32_t code, kalvionDialog, zembraDialog, varyK, varyZ;
  } cases[] = {
      {1, 8009, 8009, 6, 6},   {2, 8002, 8002, 2, 2},   {3, 8002, 8002, 1, 1},
      {4, 8004, 8004, 3, 3},   {5, 8004, 8004, 3, 3},   {6, 8005, 8005, 0, 0},
      {7, 8007, 8007, 6, 6},   {8, 8008, 8008, 6, 6},   {9, 8002, 8002, 0, 0},
      {10, 8005, 8005, 0, 0},  {11, 8003, 8003, 0, 0},  {12, 8016, 8016, 15, 15},
      {13, 8002, 8002, 0, 0},  {14, 8008, 8008, 6, 6},  {15, 8004, 8004, 0, 0},
      {16, 8003, 8004, 2, 2},  {17, 8001, 8002, 0, 0},  {18, 8004, 8004, 2, 2},
      {19, 8003, 8003, 2, 2},  {20, 8002, 8002, 1, 1},  {21, 8003, 8003, 2, 2},
      {22, 8005, 8005, 0, 0},  {23, 8004, 8004, 1, 1},  {24, 8004, 8004, 0, 0},
      {25, 8005, 8005, 0, 0},  {26, 8004, 8004, 0, 0},  {27, 8004, 8004, 0, 0},
      {28, 8001, 8001, 0, 0},  {29, 8008, 8008, 0, 0},  {30, 8012, 8012, 0, 0},
      {50, 8004, 8005, 0, 1},  {51, 8005, 8005, 1, 1},  {52, 8005, 8005, 1, 1},
      {53, 8001, 8001, 1, 1},  {60, 8005, 8005, 0, 0},  {40, 8001, 8001, 0, 0},
      {61, 8001, 8001, 0, 0},  {-5, 8004, 8004, 3, 3},
  };
  for (const Case& c : cases) {
    // The second argument is the update flag, held at 0 here; the third picks the mode, 0 or 1.
    EXPECT_EQ(8001 + DialogChoice(c.code, 0, 0, ParameterCount(c.code)), c.kalvionDialog) << c.code;
    EXPECT_EQ(8001 + DialogChoice(c.code, 0, 1, ParameterCount(c.code)), c.zembraDialog) << c.code;
    EXPECT_EQ(VaryDigitCount(c.code, 0), c.varyK) << c.code;
    EXPECT_EQ(VaryDigitCount(c.code, 1), c.varyZ) << c.code;
  }
  // With the update flag set, type 6 gets offset 2 (dialog 8003) in both modes, where the table
  // above gives it 8005 with the flag clear.
  EXPECT_EQ(DialogChoice(6, 1, 0, ParameterCount(6)), 2);
  EXPECT_EQ(DialogChoice(6, 1, 1, ParameterCount(6)), 2);
  // Codes outside the catalogue, up to INT32_MIN, must report no parameters and no vary digits
  // rather than index past a table.
  EXPECT_EQ(ParameterCount(1000), 0);
  EXPECT_EQ(VaryDigitCount(1000, 1), 0);
  EXPECT_EQ(ParameterCount(INT32_MIN), 0);
}

// Each code's labels are exactly its parameter count long, and the table is
// used up by the codes in order.
TEST(TypeCatalogue, LabelTableMatchesTheParameterCounts) {
  // Summing ParameterCount over codes 0 to 60 must give 132, the label table's length, so a count
  // changed without its labels shows up here.
  int32_t total = 0;
  for (int32_t code = 0; code <= 60; ++code) {
    const int32_t count = ParameterCount(code);
    total += count;
    for (int32_t i = 1; i <= count; ++i)
      EXPECT_FALSE(ParameterLabel(code, i, 0, 0, 0, 0, 0, "").empty()) << code << " " << i;
    // Label indices are 1-based and bounded by the count: both index 0 and count + 1 must give an
    // empty string.
    EXPECT_EQ(ParameterLabel(code, count + 1, 0, 0, 0, 0, 0, ""), "") << code;
    EXPECT_EQ(ParameterLabel(code, 0, 0, 0, 0, 0, 0, ""), "") << code;
  }
  EXPECT_EQ(total, 132);
  EXPECT_EQ(ParameterLabel(60, 4, 0, 0, 0, 0, 0, ""), "par.lifetime");
  // A label can be blank text and still count as present for the check above: code 1's eighth is
  // one space, code 17's first two spaces.
  EXPECT_EQ(ParameterLabel(1, 8, 0, 0, 0, 0, 0, ""), " ");
  EXPECT_EQ(ParameterLabel(17, 1, 0, 0, 0, 0, 0, ""), "  ");
}

// Each row fixes one flag combination: bendAngle turns type 4's second label from B-Field into
// Angle, quad and prism pick E-Field or B-Field for type 5, a display text of "Multiple
// Scattering" changes type 1's first label only with mode 1, and a display text with a name after
// the colon turns type 1's blank eighth label into "id".
TEST(TypeCatalogue, ParameterLabelRules) {
  struct Case {
    int32_t code, index, update, bendAngle, zembra, quad, prism;
    const char* display;
    const char* label;
  } cases[] = {
      {4, 2, 0, 1, 0, 0, 0, "Bending Magnet", "Angle"},
      {4, 2, 0, 0, 0, 0, 0, "Bending Magnet", "B-Field"},
      {4, 1, 0, 1, 0, 0, 0, "Bending Magnet", "Leff"},
      {1, 1, 0, 0, 0, 0, 0, "Add to Beam", "delta-x"},
      {1, 1, 0, 0, 1, 0, 0, "Add to Beam", "delta-x"},
      {1, 8, 0, 0, 0, 0, 0, "Add to Beam : A", "id"},
      {1, 1, 0, 0, 1, 0, 0, "Multiple Scattering", "1/e scat.angle"},
      {1, 1, 0, 0, 0, 0, 0, "Multiple Scattering", "x"},
      {1, 1, 0, 0, 0, 0, 0, "Addition", "x"},
      {29, 1, 0, 0, 1, 0, 0, "", "Dz"},
      {30, 1, 0, 0, 1, 0, 0, "", "E0"},
      {30, 11, 0, 0, 1, 0, 0, "", "id"},
      {6, 1, 1, 0, 1, 0, 0, "", "Code 1"},
      {6, 3, 1, 0, 0, 0, 0, "", " "},
      {6, 1, 0, 0, 1, 0, 0, "", "Coord.Code+id"},
      {6, 2, 0, 0, 0, 0, 0, "", "half width x/y"},
      {50, 4, 0, 0, 1, 0, 0, "", "Delta Value"},
      {50, 4, 0, 0, 0, 0, 0, "", " "},
      {17, 1, 0, 0, 1, 0, 0, "", "3 for 3rd order"},
      {16, 3, 0, 0, 1, 0, 0, "", "Value"},
      {16, 3, 0, 0, 0, 0, 0, "", " "},
      {5, 2, 0, 0, 0, 1, 0, "", "E-Field"},
      {5, 2, 0, 0, 0, 0, 1, "", "B-Field"},
      {4, 3, 0, 0, 0, 0, 1, "", "parameter"},
      {4, 2, 0, 1, 0, 0, 1, "", "Angle"},
      {-5, 3, 0, 0, 0, 0, 0, "", "Half-Apperture"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParameterLabel(c.code, c.index, c.update, c.bendAngle, c.zembra, c.quad, c.prism,
                             c.display),
              c.label)
        << c.code << " " << c.index << " " << c.display;
}

// Each help function is walked from index 1 until it returns null, so a page's length is the count
// of lines before the first null; index 0 must be null too.
TEST(TypeCatalogue, HelpPagesHaveTheirLengthPerMode) {
  struct Case {
    const char* (*line)(int32_t, int32_t);
    int32_t kalvion, zembra;
  } cases[] = {{IoCodeHelpLine, 24, 5}, {UnitsHelpLine, 11, 12}, {SpecialParameterHelpLine, 41, 55}};
  for (const Case& c : cases) {
    for (int32_t zembra = 0; zembra <= 1; ++zembra) {
      int32_t n = 0;
      while (c.line(n + 1, zembra)) ++n;
      EXPECT_EQ(n, zembra ? c.zembra : c.kalvion);
      EXPECT_EQ(c.line(0, zembra), nullptr);
    }
  }
  // The units page is one line longer with mode 1, so its twelfth line exists only there.
  EXPECT_STREQ(UnitsHelpLine(12, 1), "12:  Particle Energy");
  EXPECT_EQ(UnitsHelpLine(12, 0), nullptr);
  EXPECT_STREQ(IoCodeHelpLine(24, 0), "48: Bending Magnet: Second Parameter means Angle");
  EXPECT_STREQ(SpecialParameterHelpLine(55, 1),
               "198 n  : Concatination factor for list of stopped particles by slits.");
}

// Button IDs are the type code plus 5000, except 5028, which carries type 29; 5029 is enabled in
// neither listed case and 5100 is no button that mode 0 enables.
TEST(TypeCatalogue, TypeButtonsAndTheirModes) {
  const int32_t kalvionOnly[] = {5008, 5010, 5022, 5023, 5024, 5025};
  const int32_t zembraOnly[] = {5026, 5027, 5028, 5030, 5051, 5052, 5053, 5060};
  for (int32_t id : kalvionOnly) {
    EXPECT_TRUE(IsTypeButtonEnabled(id, 0)) << id;
    EXPECT_FALSE(IsTypeButtonEnabled(id, 1)) << id;
  }
  for (int32_t id : zembraOnly) {
    EXPECT_FALSE(IsTypeButtonEnabled(id, 0)) << id;
    EXPECT_TRUE(IsTypeButtonEnabled(id, 1)) << id;
  }
  for (int32_t id : {5001, 5006, 5009, 5011, 5021, 5050}) {
    EXPECT_TRUE(IsTypeButtonEnabled(id, 0)) << id;
    EXPECT_TRUE(IsTypeButtonEnabled(id, 1)) << id;
  }
  EXPECT_FALSE(IsTypeButtonEnabled(5100, 0));
  EXPECT_FALSE(IsTypeButtonEnabled(5029, 1));
  ASSERT_NE(FindTypeButton(5028), nullptr);
  EXPECT_EQ(FindTypeButton(5028)->typeCode, 29);
  EXPECT_STREQ(FindTypeButton(5051)->caption, "Hist-2.&x");
  for (const TypeButton& b : TypeButtons)
    if (b.id != 5028) {
      EXPECT_EQ(b.typeCode, b.id - 5000);
    }
}

// Kinds -4 to 1 take cells 0 to 5 in order (kind + 4); type 6 takes 10, 39 when two-dimensional
// and 40 whenever the update flag is set; unknown codes and the nameless fragment codes fall back
// to cell 0.
TEST(TypeCatalogue, IconCells) {
  struct Case {
    int32_t kind, zembra, update;
    bool twoDim;
    int32_t cell;
  } cases[] = {
      {-4, 0, 0, false, 0}, {-3, 0, 0, false, 1}, {-2, 0, 0, false, 2}, {-1, 0, 0, false, 3},
      {0, 0, 0, false, 4},  {1, 0, 0, false, 5},  {30, 0, 0, false, 34}, {6, 0, 0, false, 10},
      {6, 0, 0, true, 39},  {6, 0, 1, true, 40},  {6, 1, 1, false, 40},  {50, 1, 0, false, 35},
      {53, 1, 0, false, 38}, {60, 1, 0, false, 45}, {50, 0, 0, false, 32}, {29, 1, 0, false, 33},
      {46, 0, 0, false, 0}, {200, 1, 0, false, 0}, {-100, 0, 0, false, 0},
      // Codes without a name are fragments: the fragment's cell, not a
      // neighbour's (28 would reach the limits icon, 41 the decay's).
      {28, 0, 0, false, 0}, {31, 1, 0, false, 0}, {41, 1, 0, false, 0}, {45, 0, 0, false, 0},
      {55, 1, 0, false, 0},
      // A histogram or decay card keeps its icon in a Kalvion deck too.
      {51, 0, 0, false, 36}, {60, 0, 0, false, 45},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypeIconCell(c.kind, c.zembra, c.update, c.twoDim), c.cell) << c.kind;
}

// A dialog whose centre is left of the screen's middle gets the help window at its right edge,
// otherwise at left minus width (500 - 400 = 100); y is clamped at 0, height stays bottom - top
// (280 - -20 = 300), a negative x becomes 0, and a window running past the screen is pulled back
// (110 + 1000 > 1024 gives x = 24).
TEST(TypeCatalogue, HelpWindowGoesBesideTheDialog) {
  struct Case {
    int32_t left, top, right, bottom, screen, width;
    HelpPlace place;
  } cases[] = {
      {100, 50, 300, 250, 1024, 400, {300, 50, 200}},   // left half: to its right
      {500, 50, 700, 250, 1024, 400, {100, 50, 200}},   // right half: to its left
      {300, -20, 600, 280, 1024, 400, {600, 0, 300}},   // top above the screen
      {800, 10, 1000, 210, 1024, 900, {0, 10, 200}},    // no room on the left
      {10, 10, 110, 110, 1024, 1000, {24, 10, 100}},    // kept on the screen
  };
  for (const Case& c : cases) {
    HelpPlace p = PlaceBesideRect(c.left, c.top, c.right, c.bottom, c.screen, c.width);
    EXPECT_EQ(p.x, c.place.x) << c.left;
    EXPECT_EQ(p.y, c.place.y) << c.left;
    EXPECT_EQ(p.height, c.place.height) << c.left;
  }
  // The centre (412 + 612) / 2 = 512 equals half of 1024 and is not right of the middle; 414 gives
  // 513, which is.
  EXPECT_FALSE(IsRightOfMiddle(412, 612, 1024));  // centre 512 is not right of it
  EXPECT_TRUE(IsRightOfMiddle(414, 612, 1024));
  EXPECT_STREQ(HelpWindowTitle(15), "Help for Typecode 15:");
  EXPECT_EQ(HelpWindowTitle(14), nullptr);
}

}  // namespace
