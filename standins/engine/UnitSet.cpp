/*
 * Converts numbers between a run's unit names and standard units. Each class 1-11 holds a name, a
 * factor and a set flag. Apply fills a class from a units card: a name from the table takes its
 * listed factor, and any other name scales the class's default factor by the card's factor. Factor
 * and Name map a Quantity to its class, and the y classes 3 and 4 fall back to 1 and 2 until a
 * card sets them.
 */
#include "UnitSet.h"

#include <cstdio>

namespace kalv {

namespace {

// Lookup matches on group, so a name known for one class is known for every class in that group.
struct KnownUnit { int group; const char* name; double factor; };

// Groups: 1 lengths (classes 1, 3, 5, 8), 2 angles (2, 4, 7), 6 momentum
// spread, 9 field, 10 mass and momentum (10, 11).
const KnownUnit kKnown[] = {
    {1, "MM", 0.001}, {1, "CM", 0.01}, {1, "M", 1.0}, {1, "KM", 1000.0},
    {1, "IN", 0.0254}, {1, "FT", 0.3048},
    {2, "R", 1.0}, {2, "MR", 0.001}, {2, "DEG", 0.01745329},
    {6, "N", 1.0}, {6, "PC", 0.01}, {6, "PM", 0.001}, {6, "P/10", 0.001}, {6, "PPM", 0.000001},
    {9, "G", 0.0001}, {9, "KG", 0.1}, {9, "T", 1.0},
    {10, "KEV", 0.000003335641}, {10, "MEV", 0.003335641}, {10, "GEV", 3.335641},
    {10, "MO", 0.001704523},
};

// Classes outside 1-11 give group 0, which no table entry has, so KnownFactor returns 0 for them.
int GroupOf(int unitClass) {
  switch (unitClass) {
    case 1: case 3: case 5: case 8: return 1;
    case 2: case 4: case 7: return 2;
    case 6: return 6;
    case 9: return 9;
    case 10: case 11: return 10;
    default: return 0;
  }
}

int ClassOf(Quantity q) {
  switch (q) {
    case Quantity::X: return 1;
    case Quantity::Xp: return 2;
    case Quantity::Y: return 3;
    case Quantity::Yp: return 4;
    case Quantity::L: return 5;
    case Quantity::Dp: return 6;
    case Quantity::Angle: return 7;
    case Quantity::Length: return 8;
    case Quantity::Field: return 9;
    case Quantity::Mass: return 10;
    case Quantity::Momentum: return 11;
    default: return 0;
  }
}

const Quantity kSlots[11] = {Quantity::X, Quantity::Xp, Quantity::Y, Quantity::Yp, Quantity::L,
                             Quantity::Dp, Quantity::Angle, Quantity::Length, Quantity::Field,
                             Quantity::Mass, Quantity::Momentum};

}  // namespace

// Example: class 3 named "FT" maps to group 1 and gets 0.3048.
double UnitSet::KnownFactor(int unitClass, const std::string& name) {
  // MO is an electron mass; it names a momentum too only by accident, so it
  // is known for class 10 alone.
  int group = GroupOf(unitClass);
  for (const KnownUnit& u : kKnown) {
    if (u.group == group && name == u.name) {
      // A zero here makes Apply require a positive card factor for MO in class 11.
      if (unitClass == 11 && name == "MO") return 0.0;
      return u.factor;
    }
  }
  return 0.0;
}

double UnitSet::DefaultFactor(int unitClass) {
  switch (unitClass) {
    case 1: case 3: case 5: return 0.01;
    case 2: case 4: return 0.001;
    case 6: return 0.01;
    // The widened float differs slightly from the DEG entry 0.01745329, so a card naming DEG
    // changes the factor a little.
    case 7: return static_cast<double>(0.0174533f);  // the single-precision default
    case 8: return 1.0;
    case 9: return 0.1;
    case 10: return 0.001704523;
    case 11: return 3.335641;
    default: return 1.0;
  }
}

// Class 0 gets "" and factor 1. Classes 3 and 4 start unset, so y uses the x units.
UnitSet::UnitSet() {
  static const char* const kDefaults[12] = {"", "CM", "MR", "CM", "MR", "CM", "PC",
                                            "DEG", "M", "KG", "MO", "GEV"};
  for (int c = 0; c < 12; ++c) {
    name_[c] = kDefaults[c];
    factor_[c] = DefaultFactor(c);
    set_[c] = c != 3 && c != 4;
  }
}

bool UnitSet::Apply(int unitClass, const std::string& name, double relativeFactor,
                    std::string* error) {
  if (unitClass < 1 || unitClass > 11) {
    if (error) *error = "unit class " + std::to_string(unitClass) + " is not 1 to 11";
    return false;
  }
  if (name.empty()) {
    if (error) *error = "the units card names no unit";
    return false;
  }
  double factor = KnownFactor(unitClass, name);
  if (factor == 0.0) {
    // The negated test also refuses a NaN factor.
    if (!(relativeFactor > 0.0)) {
      if (error) {
        *error = "unit '" + name + "' is not known for class " + std::to_string(unitClass) +
                 " and the card gives no positive factor";
      }
      return false;
    }
    // Example: class 1 named "YD" with factor 91.44 gives 91.44 × 0.01 = 0.9144 m.
    factor = relativeFactor * DefaultFactor(unitClass);
  }
  name_[unitClass] = name;
  factor_[unitClass] = factor;
  set_[unitClass] = true;
  return true;
}

double UnitSet::Factor(Quantity q) const {
  int c = ClassOf(q);
  if (c == 0) return 1.0;
  if (c == 3 && !set_[3]) c = 1;
  if (c == 4 && !set_[4]) c = 2;
  return factor_[c];
}

std::string UnitSet::Name(Quantity q) const {
  int c = ClassOf(q);
  if (c == 0) return std::string();
  if (c == 3 && !set_[3]) c = 1;
  if (c == 4 && !set_[4]) c = 2;
  return name_[c];
}

// Slot 0 is X (class 1), so slots run one below the classes. An out-of-range slot gives "" here
// and None below.
std::string UnitSet::SlotName(int slot) const {
  if (slot < 0 || slot > 10) return std::string();
  return Name(kSlots[slot]);
}

Quantity UnitSet::SlotQuantity(int slot) const {
  if (slot < 0 || slot > 10) return Quantity::None;
  return kSlots[slot];
}

}  // namespace kalv
