/*
 * Builds, as plain string and integer functions with no shared state, the command lines and window
 * places for the programs the framework starts. The engine's line is the mode code from
 * EngineModeCode plus the scratch directory, while a tool's line joins ToolArgument to
 * ProgramCommandLine. OutsideProgramFolders filters the candidate folders through IsAbsoluteFolder
 * and drops repeats by FolderKey. Window places scale a base size by SizeFactor and centre it with
 * CentredOn.
 */
#include "ToolLaunch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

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
  // Blanks become '$' so the directory stays one word. The length is checked on the whole line:
  // "KalvNT 00 " takes 10 characters, leaving 69 for the directory, or 65 after "KalvNT.pif ".
  for (char c : scratchDirectory) line += c == ' ' ? '$' : c;
  if (line.size() > kEngineCommandMax) return std::string();
  return line;
}

std::string ProgramCommandLine(const char* program, const std::string& argument) {
  return std::string(program ? program : "") + " " + argument;
}

std::string ToolArgument(const std::string& scratchDirectory) {
  if (scratchDirectory.find_first_of(" \t") == std::string::npos) return scratchDirectory;
  return "\"" + scratchDirectory + "\"";
}

std::string ToolCommandLine(const char* program, const std::string& scratchDirectory) {
  return ProgramCommandLine(program, ToolArgument(scratchDirectory));
}

std::string ProgramFileName(const std::string& name) {
  // The dot is searched only after the last separator, so "C:\a.b\prog" has no extension and
  // becomes "C:\a.b\prog.exe".
  const size_t base = name.find_last_of("\\/:");
  const size_t dot = name.find('.', base == std::string::npos ? 0 : base + 1);
  return dot == std::string::npos ? name + ".exe" : name;
}

namespace {

bool IsAbsoluteFolder(const std::string& folder) {
  // A drive letter needs a separator after its colon, so a drive-relative "C:tools" is rejected,
  // as are empty entries.
  const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                     (folder[2] == '\\' || folder[2] == '/');
  const bool share = folder.size() >= 3 && folder[0] == '\\' && folder[1] == '\\';
  return drive || share;
}

std::string FolderKey(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder;
}

}  // namespace

std::vector<std::string> OutsideProgramFolders(const std::string& programFolder, const std::string& systemFolder,
                                               const std::string& windowsFolder, const std::string& pathVariable) {
  std::vector<std::string> candidates = {programFolder, systemFolder, windowsFolder};
  // Entries are split at ';' outside double quotes, which may hold a ';'.
  std::string entry;
  bool quoted = false;
  // Quotes only toggle and are dropped: "\"C:\a;b\";D:\x" gives "C:\a;b" and "D:\x". An empty
  // entry from ";;" is pushed and later rejected.
  for (char c : pathVariable) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      candidates.push_back(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  candidates.push_back(entry);
  std::vector<std::string> folders;
  std::vector<std::string> keys;
  // The first occurrence of a key wins, so the framework, system and Windows folders keep their
  // priority over PATH.
  for (const std::string& folder : candidates) {
    if (!IsAbsoluteFolder(folder)) continue;
    const std::string key = FolderKey(folder);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(key);
    folders.push_back(folder);
  }
  return folders;
}

std::string ExitCodeText(uint32_t code) {
  char text[16];
  // 0xC000013A prints as "0xC000013A", which takes 11 bytes with its terminator. Decimal codes
  // have at most 10 digits.
  if (code >= 0x80000000u)
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(code));
  return text;
}

std::string EditFileName(const std::string& text) {
  // The blanks of "%s": space, tab, new line, vertical tab, form feed, return.
  const char* blanks = " \t\n\v\f\r";
  // The first word is skipped. "EDIT  a.txt b" gives "a.txt", and a line of one word gives empty.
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
  // Each half truncates on its own. With left 0, right 801 and width 200, x is 400 - 100 = 300.
  return {left + (right - left) / 2 - width / 2, top + (bottom - top) / 2 - height / 2, width, height};
}

Place StatusWindowPlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t f = SizeFactor(screenWidth);
  // f 5 gives 200 x 100, and f 4 gives 160 x 80.
  return CentredOn(left, top, right, bottom, f * 160 / 4, f * 80 / 4);
}

Place EngineConsolePlace(int32_t screenWidth, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t f = SizeFactor(screenWidth);
  // f 5 gives 190 * 2 / 3 = 126 wide and 150 / 2 = 75 high. f 4 gives 101 x 60.
  return CentredOn(left, top, right, bottom, (f * 152 / 4) * 2 / 3, (f * 120 / 4) / 2);
}

}  // namespace toollaunch
