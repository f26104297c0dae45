/*
 * Builds the listing in memory: the constructor opens page 1, Add counts the lines on the current
 * page and opens a new page once kPageLines are used, and Keep lets a caller move a block to a
 * fresh page before writing it. The static formatters give numbers in columns of fixed width.
 */
#include "Listing.h"

#include <cmath>
#include <cstdio>

namespace kalv {

Listing::Listing(const std::string& heading) : heading_(heading) { NewPage(); }

void Listing::NewPage() {
  ++page_;
  char page[32];
  // The head is '1', the heading padded or cut to 120, two blanks and "PAGE    n", cut to kWidth;
  // with the blank line after it, each page starts with two lines counted.
  std::snprintf(page, sizeof page, "PAGE %4d", page_);
  std::string head = "1" + Pad(heading_, 120) + "  " + page;
  lines_.push_back(head.substr(0, kWidth));
  lines_.push_back(" ");
  onPage_ = 2;
}

void Listing::Add(const std::string& text) {
  if (onPage_ >= kPageLines) NewPage();
  std::string line = " " + text;
  while (line.size() > 1 && line.back() == ' ') line.pop_back();
  if (line.size() > kWidth) line.resize(kWidth);
  lines_.push_back(line);
  ++onPage_;
}

void Listing::Keep(int lines) {
  // Adds no line itself; it only forces the page break early.
  if (onPage_ + lines > kPageLines) NewPage();
}

std::string Listing::Pad(const std::string& s, size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

std::string Listing::Fixed(double v, int width, int decimals) {
  // Non-finite values print as zero, and so does any value that would round to zero, e.g. -0.0004
  // with 3 decimals.
  if (!std::isfinite(v)) v = 0.0;
  double unit = 0.5 * std::pow(10.0, -decimals);
  if (std::fabs(v) < unit) v = 0.0;  // no "-0.000"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

std::string Listing::Exp(double v, int width, int decimals) {
  if (!std::isfinite(v)) v = 0.0;
  int exponent = 0;
  double m = std::fabs(v);
  if (m != 0.0) {
    exponent = static_cast<int>(std::floor(std::log10(m)));
    m /= std::pow(10.0, exponent);
    // Rounding may carry the mantissa to 10.
    double scale = std::pow(10.0, decimals);
    // Example: 9.9996 with 3 decimals gives exponent 0, and floor(9999.6 + 0.5) = 10000 reaches 10
    // * 1000, so m becomes 0.99996, the exponent 1, and the text "1.000E+01".
    if (std::floor(m * scale + 0.5) >= 10.0 * scale) { m /= 10.0; ++exponent; }
  }
  char mant[48], buf[80];
  std::snprintf(mant, sizeof mant, "%.*f", decimals, m);
  std::snprintf(buf, sizeof buf, "%s%sE%c%02d", v < 0 ? "-" : "", mant, exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  std::string s = buf;
  // Padded on the left to the width but never cut, so a wider result overflows its column.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace kalv
