/*
 * Scans and converts numbers in one grammar. ScanNumber measures how long a number is, NumberValue
 * converts exactly the text it accepted, and ParseNumber ties the two together over a whole
 * trimmed string. ParseIntegerField reads fixed-width integer fields on its own, and ToInt32
 * narrows a converted value after a range check.
 */
#include "NumberScanner.h"

#include <cmath>
#include <cstdlib>

namespace numbers {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

size_t ScanNumber(const char* text, size_t length, size_t pos) {
  size_t i = pos;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < length && IsDigit(text[i])) { ++i; ++digits; }
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && IsDigit(text[i])) { ++i; ++digits; }
  }
  // A sign or a point alone is no number: "-", "." and "+." give 0, and the exponent is then not
  // looked at.
  if (digits == 0) return 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < length && IsDigit(text[j])) { ++j; ++expDigits; }
    // An exponent letter without digits is left out of the number: "1.5E" scans as 3 and "2e+" as
    // 1.
    if (expDigits) i = j;
  }
  return i - pos;
}

double NumberValue(const char* text, size_t length) {
  // Built by hand so that no locale or runtime difference can change it.
  size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string mantissa;
  int pointShift = 0;
  bool seenPoint = false;
  for (; i < length; ++i) {
    char c = text[i];
    if (IsDigit(c)) {
      mantissa += c;
      // Each digit after the point moves the decimal exponent down by one. For "12.5e3" the
      // mantissa is "125", pointShift is -1 and the exponent is 3, so strtod reads "125e2", which
      // is 12500.
      if (seenPoint) --pointShift;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool expNegative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    for (; i < length && IsDigit(text[i]); ++i) {
      // Digits stop counting once the exponent reaches 100000, so a long exponent cannot overflow
      // the long. A value that size already lies far outside double range.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (expNegative) exponent = -exponent;
  }
  // strtod on a plain "digitsE-exp" string is exact and has no locale
  // dependence for this form (no decimal point).
  std::string normal = (mantissa.empty() ? std::string("0") : mantissa) + "e" +
                       std::to_string(exponent + pointShift);
  double v = std::strtod(normal.c_str(), nullptr);
  return negative ? -v : v;
}

bool ParseNumber(const std::string& text, double* value) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
  if (b == e) return false;
  size_t n = ScanNumber(text.data() + b, e - b);
  // A number followed by anything else, such as "1.5x" or "1 2", is refused.
  if (n != e - b) return false;
  if (value) *value = NumberValue(text.data() + b, n);
  return true;
}

bool ParseIntegerField(const std::string& text, int32_t* value) {
  std::string digits;
  for (char c : text) {
    // Only spaces are dropped; tabs stay and fail the digit test. "1 2" reads as 12.
    if (c != ' ') digits += c;
  }
  if (digits.empty()) {
    *value = 0;
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (digits[0] == '-' || digits[0] == '+') negative = digits[i++] == '-';
  if (i == digits.size()) return false;
  int64_t v = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    v = v * 10 + (digits[i] - '0');
    // Checked after each digit on 64 bits, so the sum never overflows. -2147483648 is refused as
    // well, since its magnitude passes INT32_MAX.
    if (v > INT32_MAX) return false;
  }
  *value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

bool ToInt32(double v, int32_t* value) {
  // Compared before truncating: -2147483648.9 still truncates into range.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

}  // namespace numbers
