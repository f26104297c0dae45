/*
 * Turns a device's size and the display values into pixel positions for the beam-line plot, using
 * plain arithmetic and no device calls, so each function can be checked alone. TmaxPlace builds on
 * the x that TmaxX returns, so the header check and the fallback place always agree.
 */
#include "PlotGeometry.h"

#include <cmath>

namespace plotgeometry {

namespace {
constexpr double kPixelBound = 1.0e6;
// cos(k * 22.5 degrees) to two decimals, k = 0..15.
constexpr double kCos[16] = {1, 0.92, 0.71, 0.38, 0, -0.38, -0.71, -0.92, -1, -0.92, -0.71, -0.38, 0, 0.38, 0.71, 0.92};
}  // namespace

Band BandOf(int32_t height, int32_t topMargin) {
  Band b;
  // Example: height 1000 and top margin 10 give t = 45, header 28, top 55, drawing height 945 and
  // axis at 527.
  int32_t t = static_cast<int32_t>(height * 0.045);
  b.headerHeight = t * 5 / 8;
  b.top = t + topMargin;
  b.height = height - b.top;
  b.axisY = b.top + b.height / 2;
  return b;
}

int32_t ZTickStep(int32_t span) {
  if (span > 500) return 50;
  if (span > 200) return 20;
  if (span > 50) return 5;
  if (span > 20) return 2;
  return 1;
}

Grid GridOf(int32_t width) {
  // The halving is integer, so only widths from 1602 take the fine grid: width 2000 gives 250
  // intervals of 8 pixels, width 1000 gives 500 intervals of 2.
  if (width / 2 > 800) return {width / 8, 8};
  return {width / 2, 2};
}

int32_t Pixel(double value) {
  // A NaN cast would be undefined, so NaN maps to 0; infinities fall to the bounds below.
  if (std::isnan(value)) return 0;
  if (value > kPixelBound) return static_cast<int32_t>(kPixelBound);
  if (value < -kPixelBound) return static_cast<int32_t>(-kPixelBound);
  return static_cast<int32_t>(value);
}

bool ScalesUsable(float zmin, float zmax, float xmpl, float ympl) {
  if (!std::isfinite(zmin) || !std::isfinite(zmax) || !std::isfinite(xmpl) || !std::isfinite(ympl)) return false;
  return zmax > zmin && xmpl != 0.0f && ympl != 0.0f;
}

// The third is taken in integers first: height 900 gives 300 * 4 * 0.015 = 18.
int32_t LabelFontHeight(int32_t drawingHeight) { return static_cast<int32_t>((drawingHeight / 3) * 4 * 0.015); }

void ThickShift(int k, int32_t c, int32_t w, int32_t* dx, int32_t* dy) {
  // Index k + 12 steps back four entries, a quarter turn, and & 15 wraps any k. Example: k 2, c 8,
  // w 10 gives trunc(5.68) = 5, then 5 * 5 / 16 = 1 on both axes.
  double co = kCos[k & 15], si = kCos[(k + 12) & 15];  // sin(a) = cos(a - 90 degrees)
  *dx = static_cast<int32_t>(c * co) * (w / 2) / 16;
  *dy = static_cast<int32_t>(c * si) * (w / 2) / 16;
}

int32_t TmaxX(int32_t width, int32_t headerEnd, int32_t charWidth, int32_t textWidth) {
  int32_t x = (width / 7) * 6;
  if (headerEnd > 0 && headerEnd + charWidth > x) x = headerEnd + charWidth;
  const int32_t last = width - (width / 300 + 1) - textWidth;  // the text whole, left of the margin
  // Example: width 700, header end 620, char 8, text 80: x starts at 600, moves to 628, then is
  // pulled back to 700 - 3 - 80 = 617.
  if (textWidth > 0 && x > last) x = last > 0 ? last : 0;
  return x;
}

TextPlace TmaxPlace(int32_t width, int32_t headerEnd, int32_t charWidth, int32_t textWidth, int32_t headerY,
                    int32_t frameTop, int32_t legendX) {
  const int32_t x = TmaxX(width, headerEnd, charWidth, textWidth);
  // The header line is kept only while x still clears the header. In the example above 617 < 628,
  // so the text goes to legendX - 88, held at 0 or more.
  if (headerEnd <= 0 || textWidth <= 0 || x >= headerEnd + charWidth) return {x, headerY};
  const int32_t inside = legendX - charWidth - textWidth;
  return {inside > 0 ? inside : 0, frameTop + 2};
}

}  // namespace plotgeometry
