#include "SavedRunUnits.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A header as the engine writes it (four characters per slot), normalised
// as the readers take it.
void Header(const std::vector<std::string>& names, UnitTexts& units) {
  std::string bytes;
  for (const std::string& n : names) bytes += (n + "    ").substr(0, 4);
  ReadUnitHeader(reinterpret_cast<const unsigned char*>(bytes.data()), units);
  NormaliseUnits(units);
}

const std::vector<std::string> kBase = {"MM", "MR", "MM", "MR", "CM", "PC", "DEG", "M", "KG", "GEV", "MEV"};

struct Unit {
  const char* name;  // as the header holds it
  double si;         // metres, radians, or the fraction of the momentum
};
const Unit kLengths[] = {{"MM", 1e-3}, {"CM", 1e-2}, {"M", 1.0}, {"KM", 1e3}, {"IN", 0.0254}, {"FT", 0.3048}};
const Unit kAngles[] = {{"MR", 1e-3}, {"R", 1.0}, {"DEG", 0.01745329}};
const Unit kSpreads[] = {{"PC", 1e-2}, {"PM", 1e-3}, {"P/10", 1e-3}, {"PPM", 1e-6}};

// The factors from a saved run to the current one whose headers differ
// from kBase in one slot only.
RunUnitFactors FactorsFor(int slot, const std::string& saved, const std::string& current) {
  std::vector<std::string> savedNames = kBase, currentNames = kBase;
  savedNames[static_cast<size_t>(slot)] = saved;
  currentNames[static_cast<size_t>(slot)] = current;
  UnitTexts savedUnits, currentUnits;
  Header(savedNames, savedUnits);
  Header(currentNames, currentUnits);
  return SavedRunFactors(currentUnits, savedUnits);
}

double FactorOf(const RunUnitFactors& f, int slot) { return slot == 7 ? f.z : f.coordinate[slot]; }

// Every unit a slot of a saved run may hold converts to every unit the
// current run's slot may hold, by the ratio of the two.
TEST(SavedRunUnits, EveryPairOfASlotsUnitsConverts) {
  struct Slot {
    int slot;
    const Unit* units;
    size_t count;
  } slots[] = {{0, kLengths, 6}, {1, kAngles, 3}, {2, kLengths, 6}, {3, kAngles, 3},
               {4, kLengths, 6}, {5, kSpreads, 4}, {7, kLengths, 6}};
  for (const Slot& s : slots) {
    for (size_t a = 0; a < s.count; ++a) {
      for (size_t b = 0; b < s.count; ++b) {
        const Unit &saved = s.units[a], &current = s.units[b];
        SCOPED_TRACE("slot " + std::to_string(s.slot) + ": " + saved.name + " to " + current.name);
        const RunUnitFactors f = FactorsFor(s.slot, saved.name, current.name);
        ASSERT_TRUE(f.usable) << f.savedUnit << " to " << f.currentUnit;
        const double want = saved.si / current.si;
        EXPECT_NEAR(FactorOf(f, s.slot), want, want * 1e-6);
        for (int other : {0, 1, 2, 3, 4, 5, 7}) {
          if (other == s.slot) continue;
          EXPECT_EQ(FactorOf(f, other), 1.0) << other;
        }
      }
    }
  }
}

// A unit that is no unit of the slot's kind, or none the readers know, is
// not converted: the run is left out, and the unit is named.
TEST(SavedRunUnits, AUnitThatDoesNotConvertIsNamed) {
  struct Case {
    int slot;
    const char* saved;
    const char* current;
    const char* savedShown;
    const char* currentShown;
  } cases[] = {{0, "QQ", "MM", "QQ", "mm"},   {1, "MM", "MR", "MM", "mrad"}, {5, "CM", "PC", "CM", "% "},
               {7, "XX", "M", "XX", "m"},    {4, "MR", "CM", "MR", "cm"},   {3, "RAD", "MR", "RAD", "mrad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " to " + c.current);
    const RunUnitFactors f = FactorsFor(c.slot, c.saved, c.current);
    EXPECT_FALSE(f.usable);
    EXPECT_EQ(f.savedUnit, c.savedShown);
    EXPECT_EQ(f.currentUnit, c.currentShown);
  }
}

}  // namespace
