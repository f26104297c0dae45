#include "ValueForm.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CharacterSet.h"
#include "NumberScanner.h"

namespace deck {

void ShortestDecimal(float magnitude, std::string* digits, int* exponent) {
  if (magnitude == 0.0f) {
    *digits = "0";
    *exponent = 1;
    return;
  }
  char buffer[48];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(magnitude));
    std::string text(buffer);
    double back = numbers::NumberValue(text.data(), text.size());
    if (static_cast<float>(back) == magnitude) break;
  }
  // buffer holds d[.ddd]e[+-]XX
  std::string text(buffer);
  size_t e = text.find('e');
  std::string d;
  for (size_t i = 0; i < e; ++i) {
    if (text[i] >= '0' && text[i] <= '9') d += text[i];
  }
  size_t last = d.find_last_not_of('0');
  d = last == std::string::npos ? "0" : d.substr(0, last + 1);
  *digits = d;
  *exponent = std::atoi(text.c_str() + e + 1) + 1;
}

namespace {

// Digits of round(0.DIGITS x 10^exponent x 10^decimals), half away from
// zero, without leading zeros ("0" for zero).
std::string RoundToDecimals(const std::string& digits, int exponent, int decimals) {
  int keep = exponent + decimals;  // digits before the point after scaling
  if (keep < 0) return "0";
  std::string kept;
  bool up = false;
  if (static_cast<size_t>(keep) >= digits.size()) {
    kept = digits + std::string(keep - digits.size(), '0');
  } else {
    kept = digits.substr(0, keep);
    up = digits[keep] >= '5';
  }
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) kept.insert(kept.begin(), '1');
    else ++kept[i];
  }
  size_t first = kept.find_first_not_of('0');
  return first == std::string::npos ? "0" : kept.substr(first);
}

// The 11-column exponent form from a mantissa of 4 digits, rounded up or cut.
std::string ExponentText(bool negative, const std::string& digits, int exponent, bool roundUp) {
  std::string mantissa = digits.substr(0, 4);
  mantissa.resize(4, '0');
  if (roundUp && digits.size() > 4 && digits[4] >= '5') {
    int i = 3;
    while (i >= 0 && mantissa[i] == '9') mantissa[i--] = '0';
    if (i < 0) {
      mantissa = "1000";
      ++exponent;
    } else {
      ++mantissa[i];
    }
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return std::string(negative ? "-" : " ") + "0." + mantissa + tail;
}

std::string ExponentForm(float value) {
  std::string digits;
  int exponent = 0;
  ShortestDecimal(std::fabs(value), &digits, &exponent);
  bool negative = std::signbit(value);
  std::string text = ExponentText(negative, digits, exponent, true);
  // Rounded up near the largest float the text would lie beyond it (3.4028E38
  // as 0.3403E+39), and no reader takes such a value: it is cut instead.
  if (std::fabs(numbers::NumberValue(text.data() + 1, text.size() - 1)) > FLT_MAX) {
    text = ExponentText(negative, digits, exponent, false);
  }
  return text;
}

// The fixed form of a magnitude below 100000: 5 decimals, up to four
// trailing zeros removed, cut to 7 characters.
std::string FixedForm(float magnitude) {
  std::string digits;
  int exponent = 0;
  ShortestDecimal(magnitude, &digits, &exponent);
  std::string scaled = RoundToDecimals(digits, exponent, 5);
  if (scaled.size() < 6) scaled.insert(0, 6 - scaled.size(), '0');
  std::string text = scaled.substr(0, scaled.size() - 5) + "." + scaled.substr(scaled.size() - 5);
  for (int i = 0; i < 4 && text.back() == '0'; ++i) text.pop_back();
  if (text.size() > 7) {
    // Cut, the text may end in zeros again ('3435.80' of 3435.8049): they
    // go too, so that the value read back is written the same.
    text.resize(7);
    while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  }
  return text;
}

double TextValue(const std::string& text) { return numbers::NumberValue(text.data(), text.size()); }

}  // namespace

std::string FormatReal(float value) {
  if (!std::isfinite(value)) return "*";
  float magnitude = std::fabs(value);
  if (magnitude >= 100000.0f) return ExponentForm(value);
  std::string text = FixedForm(magnitude);
  // Five decimals hold too few digits of a small value (0.000004 would be
  // 0.0, 0.0000051 0.00001): it takes the exponent form, whose 4 digits
  // every reader takes, unless the decimals already say it as well.
  if (magnitude != 0.0f && !WithinValueForm(magnitude, TextValue(text))) {
    std::string exponentText = ExponentForm(value);
    // Rounded, the 4 digits may say a number that the decimals say exactly
    // (0.00099995 is ' 0.1000E-02', which is 0.001): it is written in the
    // fixed form, as the next save would write it, so that a save of a
    // saved deck is the same text.
    double said = TextValue(exponentText.substr(1));
    std::string fixed = FixedForm(static_cast<float>(said));
    if (TextValue(fixed) != said) return exponentText;
    text = fixed;
  }
  // A negative zero keeps its sign so that the text reads back the same.
  if (std::signbit(value)) text.insert(0, "-");
  return text;
}

bool WithinValueForm(float value, double written) {
  if (value == 0.0f || written == 0.0) return value == 0.0f && written == 0.0;
  std::string digits;
  int exponent = 0;
  ShortestDecimal(std::fabs(value), &digits, &exponent);
  // Half a unit in the fourth digit, with room for the float's own rounding.
  double halfUnit = 0.5 * std::pow(10.0, exponent - 4) * (1.0 + 1e-6);
  return std::fabs(written - static_cast<double>(value)) <= halfUnit;
}

std::string FormatInteger(int32_t value) {
  int64_t v = value;
  if (v <= -100000000 || v >= 100000000) return "*";
  return std::to_string(v);
}

std::string TrimVaryDigits(const std::string& varyText) {
  size_t end = varyText.find_last_not_of(" 0");
  return (end == std::string::npos ? std::string() : varyText.substr(0, end + 1)) + " ";
}

std::string FormatLabel(const std::string& label) {
  std::string text = TrimRight(label);
  if (text.empty()) return std::string();
  return Delimited(text);
}

}  // namespace deck
