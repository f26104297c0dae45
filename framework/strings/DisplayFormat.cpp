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

// A value that is not zero keeps a digit: where its fixed form would show
// none (0.000 for 0.0002), the exponent form of the same width shows it,
// with as many decimals as that width holds.
std::string FixedOrExponent(const std::string& flags, int width, const std::string& spec, double value) {
  const std::string fixed = Piece(spec, value);
  if (value == 0.0 || fixed.find_first_of("123456789") != std::string::npos) return fixed;
  int decimals = 6;
  if (width > 0) {
    decimals = width - 6 - (value < 0.0 || flags.find_first_of("+ ") != std::string::npos ? 1 : 0);
    if (decimals < 0) decimals = 0;
  }
  return Piece("%" + flags + (width > 0 ? std::to_string(width) : std::string()) + "." + std::to_string(decimals) + "e",
               value);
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
    if (*p == '.') {
      spec += *p++;
      if (*p == '*') {
        spec += std::to_string(va_arg(args, int));
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') spec += *p++;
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
          out += Stars(width);
        else if (conversion == 'f' || conversion == 'F')
          out += FixedOrExponent(flags, width, spec + conversion, value);
        else
          out += Piece(spec + conversion, value);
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
