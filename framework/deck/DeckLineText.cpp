#include "DeckLineText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "NumberScanner.h"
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

// Whether the text reads back as the very float: the engine reads a card's
// value into a float, so the card then holds what the run computed.
bool ReadsBackAs(const std::string& text, float value) {
  double back = 0.0;
  return numbers::ParseNumber(text, &back) && static_cast<float>(back) == value;
}

// The fewest significant digits (1 to 9) whose text reads back as the float.
int SignificantDigits(float value) {
  for (int digits = 1; digits < 9; ++digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (ReadsBackAs(text, value)) return digits;
  }
  return 9;
}

// The decimal exponent of the value's first significant digit as digits
// significant digits round it.
int DecimalExponent(float value, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  const char* e = std::strchr(text, 'e');
  return e ? std::atoi(e + 1) : 0;
}

// The fixed form of that many significant digits, trailing zeros cut, a
// whole number keeping its point; empty for a value below 0.001 or from
// 1e8 on, whose fixed form would be mostly zeros.
std::string FixedText(float value, int digits) {
  if (!(std::fabs(value) >= 1e-3f && std::fabs(value) < 1e8f)) return std::string();
  const int exponent = DecimalExponent(value, digits);
  int decimals = digits - 1 - exponent;
  if (decimals < 0) decimals = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  std::string fixed = text;
  if (fixed.find('.') == std::string::npos) fixed += '.';
  while (fixed.size() > 1 && fixed.back() == '0') fixed.pop_back();
  return fixed;
}

// That many significant digits (at least two, one decimal kept) and a
// signed exponent of two digits or more, built by hand so both builds
// write the same text.
std::string ExponentText(float value, int digits) {
  if (digits < 2) digits = 2;
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(static_cast<double>(value)));
  std::string mantissa(text, std::strchr(text, 'e'));
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  while (mantissa.size() > 3 && mantissa.back() == '0') mantissa.pop_back();
  char power[16];
  std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return (value < 0 ? "-" : "") + mantissa + power;
}
}  // namespace

std::string DeckValueText(const char* format, float value) {
  std::string text = TrimmedValue(format, value);
  if (value == 0.0f || !std::isfinite(value) || ReadsBackAs(text, value)) return text;
  const int digits = SignificantDigits(value);
  const std::string fixed = FixedText(value, digits);
  if (!fixed.empty() && ReadsBackAs(fixed, value)) return fixed;
  return ExponentText(value, digits);
}

std::string FixedDeckValueText(const char* format, float value) { return TrimmedValue(format, value); }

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
  line += DeckValueText(format, value);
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
