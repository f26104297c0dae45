#include "ToolLaunch.h"

namespace toollaunch {

const char* EngineModeCode(int32_t mode) {
  switch (mode) {
    case 0: return "00";
    case 2: return "22";
    default: return "11";
  }
}

std::string EngineCommandLine(int32_t mode, const std::string& scratchDirectory, bool windows9x) {
  std::string line = windows9x ? "KalvNT.pif " : "KalvNT ";
  line += EngineModeCode(mode);
  line += ' ';
  for (char c : scratchDirectory) line += c == ' ' ? '$' : c;
  if (line.size() > kEngineCommandMax) return std::string();
  return line;
}

std::string ProgramCommandLine(const char* program, const std::string& argument) {
  return std::string(program ? program : "") + " " + argument;
}

std::string EditFileName(const std::string& text) {
  // The blanks of "%s": space, tab, new line, vertical tab, form feed, return.
  const char* blanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const size_t gap = text.find_first_of(blanks, first);
  if (gap == std::string::npos) return std::string();
  const size_t second = text.find_first_not_of(blanks, gap);
  if (second == std::string::npos) return std::string();
  const size_t end = text.find_first_of(blanks, second);
  return text.substr(second, end == std::string::npos ? std::string::npos : end - second);
}

int32_t SizeFactor(int32_t screenWidth) { return screenWidth > 800 ? 5 : 4; }

Place CentredOn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
  return {left + (right - left) / 2 - width / 2, top + (bottom - top) / 2 - height / 2, width, height};
}

Place StatusWindowPlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t f = SizeFactor(screenWidth);
  return CentredOn(left, top, right, bottom, f * 160 / 4, f * 80 / 4);
}

Place EngineConsolePlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t f = SizeFactor(screenWidth);
  return CentredOn(left, top, right, bottom, (f * 152 / 4) * 2 / 3, (f * 120 / 4) / 2);
}

}  // namespace toollaunch
