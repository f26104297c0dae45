#include "DeckLineText.h"

#include <cstdio>
#include <vector>

#include "StringTable.h"

namespace {
std::string FormatValue(const char* format, float value) {
  double v = value;
  int n = std::snprintf(nullptr, 0, format, v);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, v);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string TrimmedValue(const char* format, float value) {
  std::string text = FormatValue(format, value);
  TrimNumberText(text);
  return text;
}
}  // namespace

void TrimNumberText(std::string& text) {
  // The first character is never examined: a lone "0" or "-" stays.
  for (size_t i = text.size(); i-- > 1;) {
    char c = text[i] == ' ' ? '0' : text[i];
    if (c == '0') {
      text.resize(i);
      continue;
    }
    text.resize(i + 1);
    break;
  }
  size_t limit = !text.empty() && text[0] == '-' ? 9 : 8;
  size_t point = text.find('.');
  if (point != std::string::npos && point + 1 > limit) limit = point + 1;
  if (point == std::string::npos && text.size() > limit) limit = text.size();
  if (text.size() > limit) text.resize(limit);
}

void StartDeckLine(std::string& line, float value) { line = TrimmedValue(ResText(6087), value); }

void AppendDeckValue(std::string& line, float value) { AppendDeckValueFormat(line, ResText(6090), value); }

void AppendDeckValueFormat(std::string& line, const char* format, float value) {
  line += ' ';
  line += TrimmedValue(format, value);
}

void EndDeckLineWithWord(std::string& line, const std::string& word) {
  if (!word.empty()) line += ' ' + word;
  line += " ;";
}

void EndDeckLine(std::string& line, const std::string& label) {
  if (label.empty()) {
    line += " ;";
  } else {
    line += " /";
    line += label;
    line += "/ ;";
  }
}
