// The units module against the deck's units table, written out here as
// literal sizes so that a wrong entry of the module shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Units.h"

namespace {

// One row of the units table: a class number, a deck name and the size of that unit in SI units,
// which is the value units::SiPerUnit must give for the pair.
struct Named {
  int unitClass;
  const char* name;
  double si;
};

// Every name of the units table for every class it belongs to.
const std::vector<Named>& Table() {
  // Built once, on the first call. The class 0 in each listed entry is a placeholder that the loop
  // replaces with each class it covers.
  static const std::vector<Named> table = [] {
    std::vector<Named> t;
    // The six length names, with their sizes in metres, are the same in each of classes 1, 3, 5
    // and 8.
    for (int c : {1, 3, 5, 8})
      for (auto n : std::vector<Named>{{0, "MM", 1e-3}, {0, "CM", 1e-2}, {0, "M", 1.0}, {0, "KM", 1e3},
                                       {0, "IN", 0.0254}, {0, "FT", 0.3048}})
        t.push_back({c, n.name, n.si});
    // The angle names in classes 2, 4 and 7. DEG carries eight digits, which is why the class 7
    // default differs from it in DefaultsAndCardFactors.
    for (int c : {2, 4, 7})
      for (auto n : std::vector<Named>{{0, "R", 1.0}, {0, "MR", 1e-3}, {0, "DEG", 0.01745329}})
        t.push_back({c, n.name, n.si});
    // These names each belong to one class only: six in class 6, three in class 9, and MO in class
    // 10.
    for (auto n : std::vector<Named>{{6, "N", 1.0}, {6, "PC", 1e-2}, {6, "PM", 1e-3}, {6, "P/10", 1e-3},
                                     {6, "PPM", 1e-6}, {9, "G", 1e-4}, {9, "KG", 0.1}, {9, "T", 1.0},
                                     {10, "MO", 0.001704523}})
      t.push_back(n);
    // The three momentum names are shared by classes 10, 11 and 12, so class 10 holds MO as well.
    // Each name is a thousand times the one before.
    for (int c : {10, 11, 12})
      for (auto n : std::vector<Named>{{0, "KEV", 0.000003335641}, {0, "MEV", 0.003335641}, {0, "GEV", 3.335641}})
        t.push_back({c, n.name, n.si});
    return t;
  }();
  return table;
}

// Each row is checked three ways: by its deck name, by the same name lower-cased with blanks
// around it, and by a round trip through its display name.
TEST(Units, EveryNameOfTheTableHasItsSize) {
  for (const Named& n : Table()) {
    EXPECT_DOUBLE_EQ(units::SiPerUnit(n.unitClass, n.name), n.si) << n.unitClass << " " << n.name;
    // The header's names are the deck's; lower case and blanks read the same.
    std::string lower = n.name;
    // The cast to unsigned char keeps std::tolower defined for any char value.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_DOUBLE_EQ(units::SiPerUnit(n.unitClass, " " + lower + "  "), n.si) << n.name;
    // Back from the display name to the deck's (per mille has one display name).
    const std::string back = units::DeckName(n.unitClass, units::DisplayName(n.unitClass, n.name));
    // P/10 and PM both display as "%o", so DeckName can only give PM back for it.
    EXPECT_EQ(back, std::string(n.name) == "P/10" ? "PM" : n.name);
  }
  // The number of deck names summed over every class must equal the table size, so a name the
  // module knows but the table lacks fails here.
  size_t names = 0;
  for (int c = units::kFirstClass; c <= units::kLastClass; ++c) names += units::DeckNames(c).size();
  EXPECT_EQ(names, Table().size());
}

TEST(Units, DisplayNamesAreUnitsToo) {
  struct Case {
    int unitClass;
    const char* display;
    double si;
  } cases[] = {
      {1, "mm", 1e-3}, {3, "cm", 1e-2}, {8, "m", 1.0},     {8, "ft", 0.3048}, {2, "mrad", 1e-3},
      {4, "rad", 1.0}, {7, "Deg", 0.01745329},             {6, "% ", 1e-2},   {6, "%", 1e-2},
      {6, "%o", 1e-3}, {6, "ppm", 1e-6}, {6, "N", 1.0},    {9, "kG", 0.1},    {11, "MeV", 0.003335641},
      {11, "GeV", 3.335641}, {10, "keV", 0.000003335641},
  };
  // Display names are accepted wherever deck names are. Both "%" alone and "% " give PC's 1e-2.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(units::SiPerUnit(c.unitClass, c.display), c.si) << c.display;
  EXPECT_EQ(units::DisplayName(6, "PC"), "% ");
  EXPECT_EQ(units::DisplayName(6, "P/10"), "%o");
  EXPECT_EQ(units::DisplayName(2, "R"), "rad");
  EXPECT_EQ(units::DisplayName(7, "DEG"), "Deg");
  EXPECT_EQ(units::DisplayName(9, "KG"), "kG");
  EXPECT_EQ(units::DisplayName(9, "T"), "T");
  EXPECT_EQ(units::DisplayName(11, "MEV"), "MeV");
  // An unknown deck name is returned unchanged, not as an empty string.
  EXPECT_EQ(units::DisplayName(1, "XX"), "XX");  // unknown: as it came
}

// Each case is one of these: a name in a class that lacks it, a class outside 1 to 12, an empty
// name, or a name that differs from a known one by a letter or an inner blank.
TEST(Units, NamesBelongToTheirClassesOnly) {
  struct Case {
    int unitClass;
    const char* name;
  } cases[] = {
      {1, "MR"}, {2, "MM"}, {6, "M"}, {9, "GEV"}, {11, "MO"}, {12, "MO"}, {8, "PC"}, {0, "MM"}, {13, "MM"},
      {1, ""}, {1, "MMM"}, {1, "M M"}, {7, "DE"},
  };
  for (const Case& c : cases) {
    // All three calls mark an unknown name with zero. Factor likewise gives 0 when its source name
    // is unknown.
    EXPECT_EQ(units::SiPerUnit(c.unitClass, c.name), 0.0) << c.unitClass << " '" << c.name << "'";
    EXPECT_FALSE(units::Knows(c.unitClass, c.name));
    EXPECT_EQ(units::Factor(c.unitClass, c.name, "M"), 0.0);
  }
}

TEST(Units, FactorsBetweenUnitsOfAClass) {
  // Factor is the source size divided by the target size: CM to mm is 1e-2 / 1e-3 = 10, and T to
  // kG is 1.0 / 0.1 = 10.
  EXPECT_DOUBLE_EQ(units::Factor(1, "CM", "mm"), 10.0);
  EXPECT_DOUBLE_EQ(units::Factor(8, "FT", "M"), 0.3048);
  EXPECT_DOUBLE_EQ(units::Factor(2, "R", "mrad"), 1000.0);
  EXPECT_DOUBLE_EQ(units::Factor(7, "DEG", "R"), 0.01745329);
  EXPECT_DOUBLE_EQ(units::Factor(6, "N", "PPM"), 1e6);
  EXPECT_DOUBLE_EQ(units::Factor(6, "% ", "%o"), 10.0);
  EXPECT_DOUBLE_EQ(units::Factor(9, "T", "kG"), 10.0);
  EXPECT_DOUBLE_EQ(units::Factor(9, "G", "KG"), 0.001);
  EXPECT_DOUBLE_EQ(units::Factor(11, "MEV", "GEV"), 0.001);
  EXPECT_DOUBLE_EQ(units::Factor(10, "MO", "MEV"), 0.001704523 / 0.003335641);
  // KG and kG name the same unit, and EXPECT_EQ demands exactly 1.0, not merely a near value.
  EXPECT_EQ(units::Factor(9, "KG", "kG"), 1.0);
}

TEST(Units, DefaultsAndCardFactors) {
  // Index 0 is unused, so the array is indexed directly by class number 1 to 12.
  const char* defaults[] = {"", "CM", "MR", "CM", "MR", "CM", "PC", "DEG", "M", "KG", "MO", "GEV", "GEV"};
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(units::DefaultName(c), defaults[c]) << c;
  // Class 7's default is the single-precision degree, not the named one.
  EXPECT_EQ(units::DefaultSi(7), static_cast<double>(0.0174533f));
  EXPECT_NE(units::DefaultSi(7), units::SiPerUnit(7, "DEG"));
  // CardFactor gives the name's size in units of the class default. MM in class 8 (default M) is
  // 0.001; in class 1 (default CM) it is 1e-3 / 1e-2 = 0.1. PPM against PC is 1e-6 / 1e-2 = 1e-4.
  EXPECT_DOUBLE_EQ(units::CardFactor(8, "MM"), 0.001);
  EXPECT_DOUBLE_EQ(units::CardFactor(1, "MM"), 0.1);
  EXPECT_DOUBLE_EQ(units::CardFactor(11, "MEV"), 0.001);
  EXPECT_DOUBLE_EQ(units::CardFactor(9, "T"), 10.0);
  EXPECT_DOUBLE_EQ(units::CardFactor(6, "PPM"), 1e-4);
  // An unknown name gives 0 here, as it does with Factor.
  EXPECT_EQ(units::CardFactor(8, "XX"), 0.0);
}

TEST(Units, SlotsOfTheHeader) {
  // Slot s holds class s + 1. Slot 11 and class 12 both give -1, so class 12 has no header slot.
  for (int s = 0; s < units::kSlots; ++s) {
    EXPECT_EQ(units::SlotClass(s), s + 1);
    EXPECT_EQ(units::ClassSlot(s + 1), s);
  }
  EXPECT_EQ(units::SlotClass(11), -1);
  EXPECT_EQ(units::ClassSlot(12), -1);
}

// The cases show that a card is accepted only when its type field is 15., its class is a whole
// number and its name stands between / or ' delimiters. The name is upper-cased and trimmed. A
// missing factor gives hasFactor false and a factor of 0.
TEST(Units, UnitsCardLines) {
  struct Case {
    const char* line;
    bool ok;
    int unitClass;
    const char* name;
    bool hasFactor;
    double factor;
  } cases[] = {
      {"15. 1. /MM/ 0.1 ;", true, 1, "MM", true, 0.1},
      {"  15.0 8.0 /mm/ 0.001 ; (z in mm)", true, 8, "MM", true, 0.001},
      {"15. 11. /MEV/ ;", true, 11, "MEV", false, 0},
      {"15. 9. 'T' ;", true, 9, "T", false, 0},
      {"15. 6. / PPM / 1E-4 ;", true, 6, "PPM", true, 1e-4},
      {"-15. 1. /MM/ 0.1 ;", false, 0, "", false, 0},  // switched off
      {"15. 1.5 /MM/ 0.1 ;", false, 0, "", false, 0},
      {"15. /MM/ 0.1 ;", false, 0, "", false, 0},
      {"15. 1. 0.1 ;", false, 0, "", false, 0},
      {"15. 1. /MMMMM/ ;", false, 0, "", false, 0},
      {"150. 1. /MM/ ;", false, 0, "", false, 0},
      {"5. 1. /MM/ ;", false, 0, "", false, 0},
      {"(15. 1. /MM/ ;)", false, 0, "", false, 0},
  };
  for (const Case& c : cases) {
    units::UnitsCard card;
    // ASSERT stops the test at the first wrong accept or refuse. The fields of a refused card are
    // never compared.
    ASSERT_EQ(units::ParseUnitsCardLine(c.line, &card), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(card.unitClass, c.unitClass) << c.line;
    EXPECT_EQ(card.name, c.name) << c.line;
    EXPECT_EQ(card.hasFactor, c.hasFactor) << c.line;
    EXPECT_DOUBLE_EQ(card.factor, c.factor) << c.line;
  }
}

// The engine reads a card by its name when it knows the name, whatever the
// factor says; a name it does not know needs a positive factor.
TEST(Units, CardsAreReadAsTheEngineReadsThem) {
  // A fresh set starts at the defaults: CM (0.01) in class 1 and GEV (3.335641) in class 11.
  units::UnitSet u;
  EXPECT_DOUBLE_EQ(u.Si(1), 0.01);
  EXPECT_DOUBLE_EQ(u.Si(11), 3.335641);
  EXPECT_TRUE(u.Apply(11, "MEV", 0.0));  // no factor: by the name
  EXPECT_DOUBLE_EQ(u.Si(11), 0.003335641);
  EXPECT_TRUE(u.Apply(8, "MM", 1000.0));  // a factor that disagrees loses
  EXPECT_DOUBLE_EQ(u.Si(8), 0.001);
  // The factor of an unknown name counts in the class default: 0.0001 × 0.01, the size of CM.
  EXPECT_TRUE(u.Apply(1, "UM", 0.0001));  // unknown: by its factor
  EXPECT_DOUBLE_EQ(u.Si(1), 0.0001 * 0.01);
  EXPECT_EQ(u.Name(1), "UM");
  std::string why;
  // An unknown name with no positive factor is refused, and the reason written to why contains
  // that name.
  EXPECT_FALSE(u.Apply(1, "XX", 0.0, &why));
  EXPECT_NE(why.find("XX"), std::string::npos);
  EXPECT_FALSE(u.Apply(1, "XX", -1.0));
  EXPECT_FALSE(u.Apply(13, "MM", 0.1));
  EXPECT_FALSE(u.Apply(1, "  ", 0.1));
  // None of the four refused calls changed class 1 from UM.
  EXPECT_EQ(u.Name(1), "UM");  // refused cards change nothing
  // MO is known in class 10 only. In class 11 the factor 1.0 applies to the default GEV, not to
  // the MEV in force, so Si returns to 3.335641.
  EXPECT_TRUE(u.Apply(11, "mo", 1.0));  // MO is no momentum: taken by its factor
  EXPECT_DOUBLE_EQ(u.Si(11), 3.335641);
}

TEST(Units, VerticalFollowsHorizontalUntilNamed) {
  units::UnitSet u;
  EXPECT_EQ(u.Name(3), "CM");
  // Until class 3 is named, it follows class 1. Class 4 likewise follows class 2, whose R gives
  // Si(4) = 1.0.
  u.Apply(1, "MM", 0.1);
  u.Apply(2, "R", 1000);
  EXPECT_EQ(u.Name(3), "MM");
  EXPECT_DOUBLE_EQ(u.Si(4), 1.0);
  EXPECT_FALSE(u.Named(3));
  // Once IN names class 3, the later FT card for class 1 no longer carries over to it.
  u.Apply(3, "IN", 0);
  u.Apply(1, "FT", 0);
  EXPECT_EQ(u.Name(3), "IN");
  EXPECT_DOUBLE_EQ(u.Si(1), 0.3048);
  EXPECT_EQ(u.Display(4), "rad");
  // HeaderNames lists classes 1 to 11 in slot order.
  EXPECT_EQ(u.HeaderNames(), (std::vector<std::string>{"FT", "R", "IN", "R", "CM", "PC", "DEG", "M", "KG",
                                                        "MO", "GEV"}));
  // FactorTo converts from the unit in force: FT to mm is 0.3048 / 1e-3 = 304.8.
  EXPECT_DOUBLE_EQ(u.FactorTo(1, "mm"), 304.8);
  // To converts a class 2 value into another set: 0.002 R becomes 2 in the default MR.
  EXPECT_DOUBLE_EQ(u.To(units::UnitSet(), 2, 0.002), 2.0);
}

TEST(Units, UnitsInForceAlongADeck) {
  // The numbers in the comments are indices into lines; the title and the indicator take 0 and 1.
  const std::vector<std::string> lines = {
      "/units/", " 0",
      "15. 1. /MM/ 0.1 ;",         // 2
      "1. 2 1 2 1 1 0.1 0.59 ;",   // 3
      "15. 9. /T/ ;",              // 4
      "5. 0.3 0.5 20. /Q1/ ;",     // 5
      "15. 1. /XX/ ;",             // 6: refused, changes nothing
      "-15. 8. /CM/ ;",            // 7: switched off
      "15. 8. /CM/ 0.01 ;",        // 8
      "SENTINEL",
      "15. 8. /FT/ ;",             // a fit sequence's card: not of the basic sequence
      "SENTINEL"};
  const units::DeckUnits deck = units::DeckUnits::FromLines(lines);
  // At(k) gives the units a card at index k is read in, so the card at index 2 still sees CM.
  // Cards after the first SENTINEL do not count, and an index past the end gives the end's units.
  EXPECT_EQ(deck.At(2).Name(1), "CM");  // a units card is read in the units before it
  EXPECT_EQ(deck.At(3).Name(1), "MM");
  EXPECT_EQ(deck.At(3).Name(9), "KG");
  EXPECT_EQ(deck.At(5).Name(9), "T");
  EXPECT_EQ(deck.At(5).Name(1), "MM");
  EXPECT_EQ(deck.At(5).Name(8), "M");
  // The card at index 8 takes effect only after itself, so At(8) still has M.
  EXPECT_EQ(deck.At(8).Name(8), "M");
  EXPECT_EQ(deck.AtEnd().Name(8), "CM");
  EXPECT_EQ(deck.At(100).Name(8), "CM");
  // The quadrupole's field, read in tesla, is 5 kG in the end's units too.
  EXPECT_DOUBLE_EQ(deck.At(5).To(deck.AtEnd(), 9, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(deck.At(5).FactorTo(9, "kG"), 10.0);
}

TEST(Units, HeaderOfARecordFile) {
  // Eleven blank-padded names of four characters each, one per slot, in the layout of a record
  // file header.
  const unsigned char bytes[] = "MM  R   MM  MR  CM  PPM DEG CM  T   MO  MEV ";
  const units::HeaderUnits h = units::HeaderUnits::FromBytes(bytes);
  EXPECT_EQ(h.Name(1), "R");
  EXPECT_EQ(h.Display(5), "ppm");
  // Slots index the header from 0: slot 0 is class 1's MM and slot 8 is class 9's T.
  EXPECT_DOUBLE_EQ(h.Si(0), 0.001);
  EXPECT_DOUBLE_EQ(h.Si(5), 1e-6);
  EXPECT_DOUBLE_EQ(h.Si(7), 0.01);
  EXPECT_DOUBLE_EQ(h.Si(8), 1.0);
  EXPECT_DOUBLE_EQ(h.Si(10), 0.003335641);
  EXPECT_DOUBLE_EQ(h.FactorTo(8, "kG"), 10.0);
  // FactorTo(slot, name) is the size of the header unit divided by the size of the named unit: CM
  // to m is 0.01.
  EXPECT_DOUBLE_EQ(h.FactorTo(7, "m"), 0.01);
  EXPECT_TRUE(h.Known({0, 1, 2, 3, 5, 7, 8}));
  // Display names read the same as the header's own.
  const units::HeaderUnits shown({"mm", "rad", "mm", "mrad", "cm", "ppm", "Deg", "cm", "T", "MO", "MeV"});
  // Display names in a header read the same as their deck names, so every slot converts with a
  // factor of 1.
  for (int s = 0; s < units::kSlots; ++s) EXPECT_DOUBLE_EQ(shown.FactorTo(s, h), 1.0) << s;
  const units::HeaderUnits other({"CM", "MR", "CM", "MR", "CM", "PC", "DEG", "M", "KG", "XX", "GEV"});
  // Against the other header, slot 0 goes MM to CM = 0.1, slot 1 goes R to MR = 1000, and slot 5
  // goes PPM to PC = 1e-4.
  EXPECT_DOUBLE_EQ(h.FactorTo(0, other), 0.1);
  EXPECT_DOUBLE_EQ(h.FactorTo(1, other), 1000.0);
  EXPECT_DOUBLE_EQ(h.FactorTo(5, other), 1e-4);
  EXPECT_FALSE(other.Known(9));
  // A slot with an unknown name converts to another header as 0, but to the same name as exactly
  // 1.
  EXPECT_EQ(other.FactorTo(9, h), 0.0);
  EXPECT_EQ(other.FactorTo(9, other), 1.0);  // the same name needs no conversion
  // A default-built header knows no slot and gives an empty name for each one.
  EXPECT_FALSE(units::HeaderUnits().Known(0));
  EXPECT_EQ(units::HeaderUnits().Name(11), "");
}

// Header names as the readers recognise them: whole, or the engine's own
// names by their leading letters; display names only as they are spelt, a
// name a card gave by its factor alone is no unit.
TEST(Units, HeaderNamesAreRecognisedByTheirLeadingLetters) {
  // Each case gives the expected deck name for a slot's text, or an empty string where the text is
  // not recognised there.
  struct Case {
    int slot;
    const char* text;
    const char* deck;
  } cases[] = {
      {0, "MM", "MM"},  {0, "mm", "MM"},  {0, "MMX", "MM"}, {0, "M", "M"},    {0, "MX", ""},
      {7, "METR", "M"}, {7, "MI", "M"},   {7, "MM", "MM"},  {7, "CMS", "CM"}, {1, "MRAD", "MR"},
      {1, "mrad", "MR"}, {1, "RAD", ""},  {1, "R", "R"},    {6, "DEGR", "DEG"}, {6, "Deg", "DEG"},
      {5, "% ", "PC"},  {5, "%o", "PM"},  {5, "P/10", "P/10"}, {5, "PPMX", ""}, {8, "KGAU", "KG"},
      {8, "kG", "KG"},  {8, "T", "T"},    {10, "GEVC", "GEV"}, {10, "MeV", "MEV"}, {9, "MO", "MO"},
      {3, "XX", ""},    {3, "", ""},
  };
  // The result depends on the slot and the spelling. "MX" is refused in slot 0 while "MI" gives M
  // in slot 7, and "RAD" gives nothing in slot 1 although "MRAD" gives MR.
  for (const Case& c : cases) EXPECT_EQ(units::HeaderName(c.slot, c.text), c.deck) << c.slot << " " << c.text;
  // A header built from such texts takes the sizes of the recognised names: MMX gets MM's 0.001
  // and METR gets M's 1.0.
  const units::HeaderUnits h({"MMX", "RAD", "MM", "MR", "CM", "PC", "DEGR", "METR", "KG", "XX", "GEV"});
  EXPECT_DOUBLE_EQ(h.Si(0), 0.001);
  EXPECT_FALSE(h.Known(1));
  // An unrecognised slot is unknown and displays its text unchanged.
  EXPECT_EQ(h.Display(1), "RAD");  // as it came
  EXPECT_EQ(h.Display(6), "Deg");
  EXPECT_DOUBLE_EQ(h.Si(7), 1.0);
  // Of the length names tried here, only MM and CM count as plot lengths.
  EXPECT_TRUE(units::IsPlotLength("MM"));
  EXPECT_TRUE(units::IsPlotLength("CM"));
  EXPECT_FALSE(units::IsPlotLength("M"));
  EXPECT_FALSE(units::IsPlotLength("IN"));
}

// The calibration files' units: a 0.3 m magnet of 50 mm half-aperture gives
// the codes 300 and 500 from a deck in any unit.
TEST(Units, CalibrationSizesAreMetresAndMillimetres) {
  // Each unit's deck values are formed as floats and then converted back to metres, as a deck
  // written in that unit would hold them.
  for (const char* unit : {"MM", "CM", "M", "FT", "IN"}) {
    const double size = units::SiPerUnit(units::kLength, unit);
    const float length = static_cast<float>(0.3 / size), aperture = static_cast<float>(0.05 / size);
    // Adding 0.01f lifts a product that float rounding leaves just below 300 or 500, so the
    // truncating cast still yields it.
    EXPECT_EQ(static_cast<int>(units::CalibrationLength(length * size) * 1000.0f + 0.01f), 300) << unit;
    EXPECT_EQ(static_cast<int>(units::CalibrationAperture(aperture * size) * 10.0f + 0.01f), 500) << unit;
  }
  // The calibration field unit is 0.1 tesla per unit, the same size KG has in class 9.
  EXPECT_DOUBLE_EQ(units::SiPerUnit(units::kField, units::kCalibrationField), 0.1);
}

TEST(Units, ClassesOfCardValues) {
  using V = std::vector<double>;
  // Each of the three contexts differs from the default by at most one flag.
  units::CardContext none, angles, eq;
  angles.angleMode = true;
  eq.electrostaticQuads = true;
  struct Case {
    int type;
    size_t i;
    V values;
    units::CardContext context;
    int want;
  } cases[] = {
      {1, 0, {}, none, 1},  {1, 3, {}, none, 4},  {1, 5, {}, none, 6},   {1, 6, {}, none, 11},
      {3, 0, {}, none, 8},  {4, 1, {}, none, 9},  {4, 1, {}, angles, 7}, {4, 2, {}, none, 0},
      {5, 0, {}, none, 8},  {5, 1, {}, none, 9},  {5, 1, {}, eq, 0},     {5, 2, {}, none, 1},
      {18, 1, {}, eq, 9},   {19, 1, {}, none, 9}, {20, 0, {}, none, 7},  {2, 0, {}, none, 7},
      {6, 1, {3, 1, 6, 2}, none, 3}, {6, 3, {3, 1, 6, 2}, none, 6}, {6, 1, {0, 1}, none, 0},
      {7, 1, {}, none, 2},  {16, 1, {5, 2}, none, 3}, {16, 1, {4, 2}, none, 1}, {16, 1, {3, 2}, none, 10},
      {16, 1, {7, 2}, none, 0}, {11, 1, {}, none, 11}, {10, 2, {}, none, 0}, {15, 1, {}, none, 0},
  };
  // For types 6 and 16 the class depends on the values. Type 6 takes the class from the value
  // before i: {3,1,6,2} gives 3 at i = 1 and 6 at i = 3. Type 16 maps a first value of 5, 4 or 3
  // to class 3, 1 or 10. angleMode moves value 1 of type 4 from class 9 to 7, and
  // electrostaticQuads moves value 1 of type 5 from class 9 to 0.
  for (const Case& c : cases)
    EXPECT_EQ(units::ValueClass(c.type, c.i, c.values, c.context), c.want) << c.type << " value " << c.i;
}

}  // namespace
