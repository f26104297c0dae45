#include "UnitTable.h"

#include "CharacterSet.h"

namespace deck {

namespace {
const std::vector<UnitName> kLengths = {{"MM", 0.001f}, {"CM", 0.01f}, {"M", 1.0f},
                                        {"KM", 1000.0f}, {"IN", 0.0254f}, {"FT", 0.3048f}};
const std::vector<UnitName> kAngles = {{"R", 1.0f}, {"MR", 0.001f}, {"DEG", 0.01745329f}};
const std::vector<UnitName> kMomentumSpreads = {
    {"N", 1.0f}, {"PC", 0.01f}, {"PM", 0.001f}, {"P/10", 0.001f}, {"PPM", 0.000001f}};
const std::vector<UnitName> kFields = {{"G", 0.0001f}, {"KG", 0.1f}, {"T", 1.0f}};
const std::vector<UnitName> kMasses = {
    {"KEV", 0.000003335641f}, {"MEV", 0.003335641f}, {"GEV", 3.335641f}, {"MO", 0.001704523f}};
const std::vector<UnitName> kMomenta = {
    {"KEV", 0.000003335641f}, {"MEV", 0.003335641f}, {"GEV", 3.335641f}};
}  // namespace

std::vector<UnitName> UnitTable::AllowedNames(int unitClass) {
  switch (unitClass) {
    case 1: case 3: case 5: case 8: return kLengths;
    case 2: case 4: case 7: return kAngles;
    case 6: return kMomentumSpreads;
    case 9: return kFields;
    case 10: return kMasses;
    case 11: return kMomenta;
    default: return {};
  }
}

float UnitTable::DefaultFactor(int unitClass) {
  switch (unitClass) {
    case 1: case 3: case 5: return 0.01f;
    case 8: return 1.0f;
    case 2: case 4: return 0.001f;
    case 7: return 0.0174533f;  // distinct from the DEG entry, as the engine has it
    case 6: return 0.01f;
    case 9: return 0.1f;
    case 10: return 0.001704523f;
    case 11: return 3.335641f;
    default: return 0.0f;
  }
}

bool UnitTable::CardFactor(int unitClass, const std::string& name, float* factor) {
  std::string wanted = TrimRight(name);
  for (const auto& unit : AllowedNames(unitClass)) {
    if (wanted == unit.name) {
      *factor = unit.factor / DefaultFactor(unitClass);
      return true;
    }
  }
  return false;
}

}  // namespace deck
