#include "DisplayFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "StringTable.h"

namespace {

constexpr size_t kLeastStars = 3;  // a field without a width
constexpr size_t kLeastDigits = 4;  // significant digits every figure keeps
constexpr int kMostDecimals = 12;   // beyond: the exponent form

// One conversion printed alone with its own format text.
template <typename T>
std::string Piece(const std::string& spec, T value) {
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string Stars(int width) { return std::string(width > 0 ? static_cast<size_t>(width) : kLeastStars, '*'); }

// One rule for every floating conversion, exponent forms too: what is no
// number, or no quantity of a beam line, is shown as invalid.
bool ShownAsInvalid(double value) { return !std::isfinite(value) || std::fabs(value) >= kLargestShownValue; }

size_t SignificantDigits(const std::string& text) {
  size_t n = 0;
  bool leading = true;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}

std::string Padded(const std::string& text, const std::string& flags, int width) {
  if (width <= 0 || text.size() >= static_cast<size_t>(width)) return text;
  const size_t pad = static_cast<size_t>(width) - text.size();
  if (flags.find('-') != std::string::npos) return text + std::string(pad, ' ');
  if (flags.find('0') != std::string::npos) {
    const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
    return text.substr(0, sign) + std::string(pad, '0') + text.substr(sign);
  }
  return std::string(pad, ' ') + text;
}

}  // namespace

std::string ExponentForm(double value, int decimals) {
  if (!std::isfinite(value)) return std::string(kLeastStars, '*');
  if (decimals < 0) decimals = 0;
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  int exponent = 0;
  std::string mantissa;
  if (magnitude == 0.0) {
    mantissa = Piece("%." + std::to_string(decimals) + "f", 0.0);
  } else {
    exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    mantissa = Piece("%." + std::to_string(decimals) + "f", magnitude / std::pow(10.0, exponent));
    // Rounding may reach the next power of ten (9.9996 -> 10.000), and
    // log10 may land one off near a power of ten.
    if (mantissa.compare(0, 2, "10") == 0) {
      ++exponent;
      mantissa = Piece("%." + std::to_string(decimals) + "f", magnitude / std::pow(10.0, exponent));
    } else if (mantissa[0] == '0') {
      --exponent;
      mantissa = Piece("%." + std::to_string(decimals) + "f", magnitude / std::pow(10.0, exponent));
    }
  }
  const int e = exponent < 0 ? -exponent : exponent;
  std::string text = (negative ? "-" : "") + mantissa + "e" + (exponent < 0 ? "-" : "+") + (e < 10 ? "0" : "") +
                     std::to_string(e);
  return text;
}

namespace {

// Every figure keeps four significant digits: where the fixed form with the
// format's decimals shows fewer, it takes as many more decimals as that
// needs, or the exponent form when that is shorter than the fixed form that
// does not fit its field. Whole-number formats (no decimals) keep their
// form; a value that is not zero never shows as zero.
std::string FourDigits(const std::string& flags, int width, int decimals, const std::string& spec, double value) {
  const std::string fixed = Piece(spec, value);
  if (value == 0.0 || SignificantDigits(fixed) >= kLeastDigits) return fixed;
  std::string sign = value < 0.0 ? "" : flags.find('+') != std::string::npos ? "+" : flags.find(' ') != std::string::npos ? " " : "";
  std::string exponent = Padded(sign + ExponentForm(value, kLeastDigits - 1), flags, width);
  if (decimals == 0) return SignificantDigits(fixed) > 0 ? fixed : exponent;
  std::string more = fixed;
  for (int d = decimals + 1; d <= kMostDecimals && SignificantDigits(more) < kLeastDigits; ++d)
    more = Piece("%" + flags + (width > 0 ? std::to_string(width) : std::string()) + "." + std::to_string(d) + "f",
                 value);
  if (SignificantDigits(more) < kLeastDigits) return exponent;
  const size_t room = width > 0 ? static_cast<size_t>(width) : fixed.size();
  if (more.size() <= room) return more;
  if (exponent.size() <= room) return exponent;
  return more.size() <= exponent.size() ? more : exponent;
}

std::string FormatDisplayV(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    std::string spec(1, '%');
    std::string flags;
    while (*p && std::strchr("-+ #0", *p)) {
      flags += *p;
      spec += *p++;
    }
    int width = 0;
    if (*p == '*') {
      width = va_arg(args, int);
      spec += std::to_string(width);
      if (width < 0) {
        width = -width;
        flags += '-';
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') {
        width = 10 * width + (*p - '0');
        spec += *p++;
      }
    }
    int precision = -1;
    if (*p == '.') {
      spec += *p++;
      precision = 0;
      if (*p == '*') {
        precision = va_arg(args, int);
        spec += std::to_string(precision);
        if (precision < 0) precision = -1;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          precision = 10 * precision + (*p - '0');
          spec += *p++;
        }
      }
    }
    std::string length;
    while (*p && std::strchr("hljztL", *p)) length += *p++;
    const char conversion = *p;
    if (!conversion) {
      out.append(start);  // a format cut short prints as it stands
      break;
    }
    ++p;
    switch (conversion) {
      case 'd':
      case 'i': {
        long long value;
        if (length == "l") value = va_arg(args, long);
        else if (length == "ll" || length == "j") value = va_arg(args, long long);
        else if (length == "z" || length == "t") value = static_cast<long long>(va_arg(args, ptrdiff_t));
        else value = va_arg(args, int);
        out += value == kInvalidInteger ? Stars(width) : Piece(spec + "lld", value);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long value;
        if (length == "l") value = va_arg(args, unsigned long);
        else if (length == "ll" || length == "j") value = va_arg(args, unsigned long long);
        else if (length == "z" || length == "t") value = va_arg(args, size_t);
        else value = va_arg(args, unsigned);
        out += Piece(spec + "ll" + conversion, value);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        const double value = length == "L" ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
        if (ShownAsInvalid(value))
          // The marker keeps its column: the blank goes inside its field.
          AppendDisplayField(out, width > 1 && !out.empty() && out.back() != ' ' ? " " + Stars(width - 1)
                                                                                 : Stars(width));
        else if (conversion == 'f' || conversion == 'F')
          AppendDisplayField(out, FourDigits(flags, width, precision < 0 ? 6 : precision, spec + conversion, value));
        else
          AppendDisplayField(out, Piece(spec + conversion, value));
        break;
      }
      case 'c': out += Piece(spec + 'c', va_arg(args, int)); break;
      case 's': {
        const char* text = va_arg(args, const char*);
        out += Piece(spec + 's', text ? text : "");
        break;
      }
      case 'p': out += Piece(spec + 'p', va_arg(args, void*)); break;
      case 'n': (void)va_arg(args, int*); break;  // nothing is written through a format
      default: out.append(start, p); break;
    }
  }
  return out;
}

}  // namespace

// A number never runs into the text before it: when neither ends in a
// blank, one goes between them (a field wider than its width, a format
// that puts a number straight after a unit or another number).
void AppendDisplayField(std::string& out, const std::string& field) {
  if (!out.empty() && !field.empty() && out.back() != ' ' && field[0] != ' ') out += ' ';
  out += field;
}

std::string FormatDisplay(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatDisplayV(format, args);
  va_end(args);
  return text;
}

std::string FormatDisplayResText(int32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = FormatDisplayV(ResText(id), args);
  va_end(args);
  return text;
}
