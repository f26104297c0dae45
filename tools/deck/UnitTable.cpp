#include "UnitTable.h"

#include <array>

#include "CharacterSet.h"
#include "Units.h"

namespace deck {

namespace {
bool KalvionClass(int unitClass) { return unitClass >= 1 && unitClass <= UnitTable::kClasses; }

// The names a class allows with their sizes, taken once from the units module.
struct Names {
  std::array<std::vector<std::string>, UnitTable::kClasses + 1> text;
  std::array<std::vector<UnitName>, UnitTable::kClasses + 1> names;
  Names() {
    for (int c = 1; c <= UnitTable::kClasses; ++c) {
      text[static_cast<size_t>(c)] = units::DeckNames(c);
      for (const std::string& n : text[static_cast<size_t>(c)])
        names[static_cast<size_t>(c)].push_back({n.c_str(), static_cast<float>(units::SiPerUnit(c, n))});
    }
  }
};

const Names& AllNames() {
  static const Names names;
  return names;
}
}  // namespace

std::vector<UnitName> UnitTable::AllowedNames(int unitClass) {
  if (!KalvionClass(unitClass)) return {};
  return AllNames().names[static_cast<size_t>(unitClass)];
}

float UnitTable::DefaultFactor(int unitClass) {
  if (!KalvionClass(unitClass)) return 0.0f;
  return static_cast<float>(units::DefaultSi(unitClass));
}

bool UnitTable::CardFactor(int unitClass, const std::string& name, float* factor) {
  if (!KalvionClass(unitClass)) return false;
  // The deck's own spelling only: the display names are no card names.
  const std::string wanted = TrimRight(name);
  for (const UnitName& unit : AllowedNames(unitClass)) {
    if (wanted == unit.name) {
      *factor = unit.factor / DefaultFactor(unitClass);
      return true;
    }
  }
  return false;
}

}  // namespace deck
