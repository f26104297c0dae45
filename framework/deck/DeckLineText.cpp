#include "DeckLineText.h"

#include <cmath>
#include <cstdio>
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

// A relative difference of a written value from the float it stands for
// that six significant digits keep: a carried-over value then moves the
// beam by far less than anything a run shows.
constexpr double kKeptPrecision = 6e-6;

bool ReadsBackAs(const std::string& text, double value) {
  double back = 0.0;
  return numbers::ParseNumber(text, &back) && std::fabs(back - value) <= kKeptPrecision * std::fabs(value);
}

// The fixed form with as many decimals as the cut of TrimNumberText leaves
// room for (8 characters, 9 with a '-').
std::string WideFixedText(float value) {
  const double v = value;
  const double magnitude = std::fabs(v);
  int before = magnitude < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  int decimals = 8 - before - 1;
  if (decimals < 0) decimals = 0;
  char format[16];
  std::snprintf(format, sizeof format, "%%-.%df", decimals);
  std::string text = FormatValue(format, value);
  TrimNumberText(text);
  return text;
}

// Six significant digits (trailing zeros cut, one decimal kept) and a
// signed exponent of two digits or more, built by hand so both builds
// write the same text.
std::string ExponentText(float value) {
  double magnitude = std::fabs(static_cast<double>(value));
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  char mantissa[32];
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::snprintf(mantissa, sizeof mantissa, "%.5f", magnitude / std::pow(10.0, exponent));
    if (mantissa[0] == '1' && mantissa[1] == '0') {
      ++exponent;  // rounded up to 10.00000
    } else if (mantissa[0] == '0') {
      --exponent;  // log10 a step too high
    } else {
      break;
    }
  }
  std::string text = mantissa;
  while (text.size() > 3 && text.back() == '0') text.pop_back();
  char power[16];
  std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return (value < 0 ? "-" : "") + text + power;
}
}  // namespace

std::string DeckValueText(const char* format, float value) {
  std::string text = TrimmedValue(format, value);
  const double v = value;
  if (v == 0.0 || !std::isfinite(v) || ReadsBackAs(text, v)) return text;
  const std::string wide = WideFixedText(value);
  if (ReadsBackAs(wide, v)) return wide;
  return ExponentText(value);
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
