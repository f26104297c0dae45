#include "SavedRunUnits.h"

#include <cctype>

namespace {
enum class Kind { Length, Angle, Momentum };

double FractionPerUnit(const std::string& unit) {
  if (unit == "% " || unit == "%" || unit == "pc") return 1e-2;
  if (unit == "%o" || unit == "pm") return 1e-3;
  if (unit == "ppm") return 1e-6;
  return 0.0;
}

double PerUnit(Kind kind, const std::string& unit) {
  switch (kind) {
    case Kind::Length: {
      // Slots that NormaliseUnits leaves as the engine wrote them ("CM" of z).
      std::string lower = unit;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return MetresPerUnit(lower);
    }
    case Kind::Angle: return RadiansPerUnit(unit);
    case Kind::Momentum: return FractionPerUnit(unit);
  }
  return 0.0;
}
}  // namespace

bool RunUnitFactors::Identity() const {
  for (double c : coordinate)
    if (c != 1.0) return false;
  return z == 1.0;
}

RunUnitFactors SavedRunFactors(const UnitTexts& current, const UnitTexts& saved) {
  RunUnitFactors f;
  static const struct {
    int slot;
    Kind kind;
  } kSlots[] = {{0, Kind::Length}, {1, Kind::Angle}, {2, Kind::Length}, {3, Kind::Angle},
                {4, Kind::Length}, {5, Kind::Momentum}, {7, Kind::Length}};
  for (const auto& s : kSlots) {
    double factor = 1.0;
    const std::string &mine = saved[s.slot], &theirs = current[s.slot];
    if (mine != theirs) {
      const double from = PerUnit(s.kind, mine), to = PerUnit(s.kind, theirs);
      if (from == 0.0 || to == 0.0) {
        f.usable = false;
        f.savedUnit = mine;
        f.currentUnit = theirs;
        return f;
      }
      factor = from / to;
    }
    if (s.slot == 7) f.z = factor;
    else f.coordinate[s.slot] = factor;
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
