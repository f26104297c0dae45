/*
 * Turns the unit names of two record-file headers into a multiplier per coordinate slot through
 * units::HeaderUnits, and reads a file's unit header for it.
 */
#include "SavedRunUnits.h"

#include <vector>

#include "Units.h"

bool RunUnitFactors::Identity() const {
  for (double c : coordinate)
    if (c != 1.0) return false;
  return z == 1.0;
}

RunUnitFactors SavedRunFactors(const UnitTexts& current, const UnitTexts& saved) {
  RunUnitFactors f;
  const ::units::HeaderUnits from(std::vector<std::string>(saved, saved + kUnitSlots)),
      to(std::vector<std::string>(current, current + kUnitSlots));
  for (int slot : {0, 1, 2, 3, 4, 5, 7}) {
    const double factor = from.FactorTo(slot, to);
    // A factor of 0 means the slot does not convert; the first such slot ends the loop, and the
    // later slots keep 1.
    if (factor == 0.0) {
      f.usable = false;
      f.savedUnit = saved[slot];
      f.currentUnit = current[slot];
      return f;
    }
    if (slot == 7) f.z = factor;
    else f.coordinate[slot] = factor;
  }
  return f;
}

bool ReadRunUnits(RecordFile* file, UnitTexts& units) {
  unsigned char header[kUnitHeaderBytes];
  if (!ReadBytesAt(file, 0, header, sizeof header)) return false;
  ReadUnitHeader(header, units);
  NormaliseUnits(units);
  return true;
}
