// A saved or kept run drawn beside the current one may come from a deck in
// other units: its values are taken to the current run's units by the unit
// names of both headers, or it is not drawn at all.
#pragma once
#include <string>

#include "RecordFile.h"

struct RunUnitFactors {
  // What a value in the saved run's unit is multiplied by: the coordinates
  // x, x', y, y', l and dp/p (unit slots 0 to 5) and z (slot 7).
  double coordinate[6] = {1, 1, 1, 1, 1, 1};
  double z = 1;
  bool usable = true;
  // When not usable: the first unit of the saved run that does not convert
  // to the current run's.
  std::string savedUnit, currentUnit;

  bool Identity() const;
};

// Both headers as NormaliseUnits leaves them. Units of the same name need
// no conversion; every unit of the units table converts to another of its
// class (through the units module); a unit given by its factor alone, whose
// name says nothing, is not usable beside another name.
RunUnitFactors SavedRunFactors(const UnitTexts& current, const UnitTexts& saved);

// The unit header of a record file, normalised; false when the file is too
// short to hold one.
bool ReadRunUnits(RecordFile* file, UnitTexts& units);
