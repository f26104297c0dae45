/*
 * Formats the plot's numbers by parsing printf-style formats itself, so each conversion can be
 * routed by its type. Fixed conversions go to Number, which switches to the exponent form when a
 * non-zero value would print with no significant digit; the rest go to the display formatting.
 * Format and FormatResText only gather their variable arguments and hand them, with a literal or
 * string-table format, to this one parser.
 */
#include "PlotText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DisplayFormat.h"
#include "ResFormat.h"
#include "StringTable.h"

namespace plottext {

namespace {
std::string FormatV(const char* format, va_list args) {
  std::string out;
  // A null format gives an empty string and reads no arguments.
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
    bool left = false;
    // Only the left flag is acted on here; all flags stay in spec for the conversions passed on to
    // the display formatting.
    while (*p && std::strchr("-+ #0", *p)) {
      if (*p == '-') left = true;
      spec += *p++;
    }
    int width = 0, precision = -1;
    while (*p >= '0' && *p <= '9') {
      width = 10 * width + (*p - '0');
      spec += *p++;
    }
    if (*p == '.') {
      spec += *p++;
      precision = 0;
      while (*p >= '0' && *p <= '9') {
        precision = 10 * precision + (*p - '0');
        spec += *p++;
      }
    }
    while (*p && std::strchr("hlL", *p)) ++p;  // the arguments are int, double, text
    const char conversion = *p;
    // A format that ends inside a specification is copied as written from its percent sign.
    if (!conversion) {
      out.append(start);
      break;
    }
    ++p;
    switch (conversion) {
      case 'f':
      case 'F': {
        std::string text = Number(width, precision < 0 ? 6 : precision, va_arg(args, double));
        // Number pads on the left. For a left flag the leading spaces are moved to the right end,
        // so the field keeps its width.
        if (left) {
          text.erase(0, text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' '));
          if (text.size() < static_cast<size_t>(width)) text.append(static_cast<size_t>(width) - text.size(), ' ');
        }
        out += text;
        break;
      }
      case 'e': case 'E': case 'g': case 'G':
        out += FormatDisplay((spec + conversion).c_str(), va_arg(args, double));
        break;
      case 'd': case 'i': case 'c':
        out += FormatDisplay((spec + conversion).c_str(), va_arg(args, int));
        break;
      case 's':
        out += FormatDisplay((spec + 's').c_str(), va_arg(args, const char*));
        break;
      default:
        // An unknown conversion is copied literally and reads no argument.
        out.append(start, p);
        break;
    }
  }
  return out;
}
}  // namespace

std::string Number(int width, int precision, double value) {
  const std::string spec = "%" + std::to_string(width) + "." + std::to_string(precision) + "f";
  const std::string shown = FormatDisplay(spec.c_str(), Printable(value));
  // What is no number or beyond any beam line is the display formats' to
  // show; so is a value with a digit in its fixed form.
  if (!std::isfinite(value) || std::fabs(value) >= kLargestShownValue || value == 0.0 ||
      shown.find_first_of("123456789") != std::string::npos)
    return shown;
  // The exponent form needs six characters besides its decimals (leading digit, point, e, sign,
  // two-digit exponent), plus one for a minus sign. Example: width 10 and value 0.004 show "
  // 0.00", so 4 decimals give "4.0000e-03", ten characters.
  int decimals = width > 0 ? width - 6 - (value < 0.0 ? 1 : 0) : 6;
  // A width under 6 leaves room for no decimals.
  if (decimals < 0) decimals = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%*.*e", width, decimals, value);
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::string FormatResText(int32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = FormatV(ResText(id), args);
  va_end(args);
  return text;
}

}  // namespace plottext
