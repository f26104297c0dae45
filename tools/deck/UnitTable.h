// The console tools' view of the units card (15.) of a Kalvion deck: the
// names each class 1-11 allows with their sizes in standard units and each
// class's default, as the units module (Units.h) has them.
#pragma once
#include <string>
#include <vector>

namespace deck {

struct UnitName {
  const char* name;
  float factor;
};

class UnitTable {
 public:
  static constexpr int kClasses = 11;

  // Allowed names of a class 1-11 (empty for other classes).
  static std::vector<UnitName> AllowedNames(int unitClass);

  // Default factor of a class 1-11 (0 for other classes).
  static float DefaultFactor(int unitClass);

  // The factor a units card gets from its name: the name's factor divided by
  // the class's default factor. False when the class does not allow the name
  // (the name is compared with trailing blanks cut).
  static bool CardFactor(int unitClass, const std::string& name, float* factor);
};

}  // namespace deck
