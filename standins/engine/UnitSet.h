// The units of a run: the eleven unit slots of the result files, each with
// the name the deck gave it and its size in standard units (m, rad, relative
// momentum deviation, T, and T·m per unit for mass and momentum).
#pragma once
#include <string>

namespace kalv {

// What a number means physically; decides which unit converts it.
enum class Quantity {
  None,        // dimensionless (correlations, codes, field index)
  X,           // horizontal transverse length (class 1)
  Xp,          // horizontal divergence (class 2)
  Y,           // vertical transverse length (class 3, else class 1)
  Yp,          // vertical divergence (class 4, else class 2)
  L,           // pulsed beam length (class 5)
  Dp,          // momentum spread (class 6)
  Angle,       // bend, rotation and layout angles (class 7)
  Length,      // longitudinal lengths and positions (class 8)
  Field,       // magnetic field (class 9)
  Mass,        // particle mass (class 10)
  Momentum,    // beam momentum (class 11)
};

class UnitSet {
 public:
  UnitSet();  // the defaults: CM MR CM MR CM PC DEG M KG MO GEV

  // Applies a units card. A name known for the class takes its own factor;
  // any other name needs the card's factor (relative to the class's default
  // unit) to be positive. False with *error set when the card is refused.
  bool Apply(int unitClass, const std::string& name, double relativeFactor, std::string* error);

  // Size of one unit of the quantity in standard units (1 for None).
  double Factor(Quantity q) const;
  // The unit's name as the deck gave it (upper case as written), "" for None.
  std::string Name(Quantity q) const;
  // Slot 0-10 of the result files' header.
  std::string SlotName(int slot) const;
  Quantity SlotQuantity(int slot) const;

  // Standard value -> value in this set's unit, and back.
  double ToUnit(Quantity q, double standard) const { return standard / Factor(q); }
  double FromUnit(Quantity q, double value) const { return value * Factor(q); }

  // Factor of a known name of a class in standard units, 0 when unknown.
  static double KnownFactor(int unitClass, const std::string& name);
  // Factor of the class's default unit in standard units.
  static double DefaultFactor(int unitClass);

 private:
  // Classes 1-11; index 0 unused. Classes 3 and 4 stay unset until a card
  // names them, so that y follows x.
  std::string name_[12];
  double factor_[12];
  bool set_[12];
};

}  // namespace kalv
