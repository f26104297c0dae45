// The arithmetic of the beam-line plot, apart from any device: the band and
// axis, the z ticks, the curve grid, the scales and the shifts of thick
// broken lines.
#pragma once
#include <cstdint>

namespace plotgeometry {

struct Band {
  int32_t top;           // t: the frame's top (band plus top margin)
  int32_t height;        // H': the drawing height below the band
  int32_t axisY;         // t + H'/2
  int32_t headerHeight;  // header text height
};
Band BandOf(int32_t height, int32_t topMargin);

// Step of the z ticks in metres for a span of whole metres.
int32_t ZTickStep(int32_t span);

struct Grid {
  int32_t intervals;  // n
  int32_t spacing;    // pixels per interval
};
// Two-pixel intervals; eight on devices wider than 1600 (printers).
Grid GridOf(int32_t width);

// A device coordinate from a value: truncated towards zero, with values
// that have none (not finite) or lie far off the device held at a bound,
// so no conversion overflows.
int32_t Pixel(double value);

// The display values give a drawable plot: ZMAX above ZMIN, the
// amplitudes XMPL and YMPL not 0, all of them finite.
bool ScalesUsable(float zmin, float zmax, float xmpl, float ympl);

// Label font height: ((H'/3)*4) * 0.015.
int32_t LabelFontHeight(int32_t drawingHeight);

// Shift of copy k (0-15) of a thick broken line of width w, c the average
// character width.
void ThickShift(int k, int32_t charWidth, int32_t lineWidth, int32_t* dx, int32_t* dy);

// Left edge of the second-order plot's "Tmax" text: six sevenths of the
// width, or one character past the header line where the header (in the
// font the device substitutes) reaches further, so the two never overlap;
// but never so far right that the text (textWidth wide) is cut at the
// right edge, where the header's left margin stays free too. headerEnd or
// textWidth 0: that extent is not known (a metafile).
int32_t TmaxX(int32_t width, int32_t headerEnd, int32_t charWidth, int32_t textWidth = 0);
// Where "Tmax=..." stands: at TmaxX on the header line; when the header
// leaves it no room there (a narrow window), just inside the frame's top
// edge, left of the curve legend that starts at legendX.
struct TextPlace {
  int32_t x, y;
};
TextPlace TmaxPlace(int32_t width, int32_t headerEnd, int32_t charWidth, int32_t textWidth, int32_t headerY,
                    int32_t frameTop, int32_t legendX);

}  // namespace plotgeometry
