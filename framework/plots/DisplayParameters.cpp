/*
 * Display parameters are kept as a fixed array of floats. They start from the defaults, Load
 * overwrites them from "word number" lines whose word matches a parameter's key, and Save writes
 * one formatted line per parameter. Key supplies the names for both reading and writing.
 */
#include "DisplayParameters.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "StringTable.h"
#include "TextFile.h"

namespace {
constexpr int32_t kFirstKey = 6259;  // ZMIN .. CSY
constexpr int32_t kBunchKey = 16276;
constexpr int32_t kWriteFormat = 6257;
constexpr size_t kMaxWord = 63;  // longer words match no key anyway

// The read format's "%s %f": a word, then a number; false unless both.
bool ScanLine(const char* line, char (&word)[kMaxWord + 1], float* value) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  size_t n = 0;
  while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\n') ++n;
  if (n == 0) return false;
  bool tooLong = n > kMaxWord;
  // A word longer than kMaxWord is stored empty and the line is rejected, so word never overflows.
  std::memcpy(word, p, tooLong ? 0 : n);
  word[tooLong ? 0 : n] = '\0';
  return std::sscanf(p + n, "%f", value) == 1 && !tooLong;
}
}  // namespace

const float DisplayParameters::kDefaults[kCount] = {0, 10, 100, 100, 1, 1, 1, 1, 1, 1,
                                                    1, 0, 0,   0,   0, 0, 0, 0, 0};

DisplayParameters::DisplayParameters(const std::string& path) : TextFileBuffer(path) {
  std::memcpy(values, kDefaults, sizeof values);
}

const char* DisplayParameters::Key(int index) {
  if (index < 0 || index >= kCount) return "";
  // For example, index 2 reads string kFirstKey + 2 = 6261; only BUNL has its own id.
  return ResText(index == BUNL ? kBunchKey : kFirstKey + index);
}

bool DisplayParameters::Load() {
  if (CountLines() == 0) return false;
  char line[kLineBuffer];
  while (NextLine(line)) {
    char word[kMaxWord + 1];
    float value = 0;
    if (!ScanLine(line, word, &value)) continue;
    // When a key appears twice in the file, the later line's value is the one kept.
    for (int i = 0; i < kCount; ++i)
      if (std::strcmp(word, Key(i)) == 0) values[i] = value;
  }
  return true;
}

float DisplayParameters::Get(int index) const { return index >= 0 && index < kCount ? values[index] : 0.0f; }

void DisplayParameters::Set(float value, int index) {
  if (index >= 0 && index < kCount) values[index] = value;
}

std::string DisplayParameters::FormatLine(int index, float value) {
  char line[64];
  std::snprintf(line, sizeof line, ResText(kWriteFormat), Key(index), static_cast<double>(value));
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool DisplayParameters::Save(const std::string& path) const {
  std::vector<std::string> lines;
  for (int i = 0; i < kCount; ++i) lines.push_back(FormatLine(i, values[i]));
  return textfile::WriteReplacing(path, textfile::ToWindowsText(lines));
}
