// Text dumps of the engine's binary result files for reviewers, read at the
// explicit byte offsets of the layouts (not through the writer's code).
#pragma once
#include <string>

namespace kalv {

class RecordDump {
 public:
  static std::string Graphic(const std::string& bytes);
  static std::string SecondOrder(const std::string& bytes);
  // Little-endian words at a byte offset.
  static float FloatAt(const std::string& bytes, size_t offset);
  static int32_t IntAt(const std::string& bytes, size_t offset);
};

}  // namespace kalv
