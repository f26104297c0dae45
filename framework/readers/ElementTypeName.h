// Display names of the element type codes in the engine's records.
#pragma once
#include <cstdint>

// The 10-character, blank-padded name of code (string table), or the empty
// text for a code without a name. Derived codes: 102 fringe field, 104
// electrostatic prism, 105 electrostatic quadrupole.
const char* ElementTypeName(int32_t code);

constexpr int32_t kTypeFringeField = 102;
constexpr int32_t kTypeElectrostaticPrism = 104;
constexpr int32_t kTypeElectrostaticQuad = 105;
