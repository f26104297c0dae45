/*
 * Checks the plot's layout arithmetic against fixed numbers, with no window involved. It covers
 * the z-axis tick step for a span, the band and axis place on screen and on paper, and the grid of
 * the curves. It also covers pixel conversion of bad values, whether a pair of scales can be
 * drawn, the label font and thick-line offsets, and where the Tmax text goes beside the header or
 * inside the frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlotGeometry.h"

namespace pg = plotgeometry;

namespace {

TEST(PlotGeometry, ZTickSteps) {
  struct {
    int span, step;
  } cases[] = {{0, 1}, {10, 1}, {20, 1}, {21, 2}, {50, 2}, {51, 5}, {200, 5}, {201, 20}, {500, 20}, {501, 50}, {600, 50}};
  for (const auto& c : cases) EXPECT_EQ(pg::ZTickStep(c.span), c.step) << c.span;
}

TEST(PlotGeometry, BandAndAxis) {
  // 480 high on screen: t = int(21.6) = 21, header 13, H' = 459, axis 21 + 229.
  pg::Band b = pg::BandOf(480, 0);
  EXPECT_EQ(b.top, 21);
  EXPECT_EQ(b.headerHeight, 13);
  EXPECT_EQ(b.height, 459);
  EXPECT_EQ(b.axisY, 250);
  // Paper works as the screen does: 600 * 0.045 gives a top of 27, as 480 gives 21.6, then the
  // offset of 120 is added and the height is what lies below that top.
  pg::Band printed = pg::BandOf(600, 120);
  EXPECT_EQ(printed.top, 27 + 120);
  EXPECT_EQ(printed.height, 600 - 147);
}

TEST(PlotGeometry, GridOfTheCurves) {
  // In every case shown, intervals times spacing equals the width: 320 * 2 = 640 and 600 * 8 =
  // 4800.
  EXPECT_EQ(pg::GridOf(640).intervals, 320);
  EXPECT_EQ(pg::GridOf(640).spacing, 2);
  EXPECT_EQ(pg::GridOf(1600).intervals, 800);
  EXPECT_EQ(pg::GridOf(4800).intervals, 600);
  EXPECT_EQ(pg::GridOf(4800).spacing, 8);
}

TEST(PlotGeometry, PixelsOfValuesWithoutOne) {
  // Values are truncated toward zero, NaN gives 0, and anything beyond a million is clamped to
  // plus or minus 1000000.
  EXPECT_EQ(pg::Pixel(12.9), 12);
  EXPECT_EQ(pg::Pixel(-12.9), -12);
  EXPECT_EQ(pg::Pixel(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(pg::Pixel(std::numeric_limits<double>::infinity()), 1000000);
  EXPECT_EQ(pg::Pixel(-1e30), -1000000);
}

TEST(PlotGeometry, UsableScales) {
  // A pair is usable only when the first range rises and is finite and neither of the last two
  // numbers is zero; a negative third number is still allowed.
  EXPECT_TRUE(pg::ScalesUsable(0, 10, 100, 100));
  EXPECT_TRUE(pg::ScalesUsable(0, 10, -5, 100));
  EXPECT_FALSE(pg::ScalesUsable(10, 10, 100, 100));
  EXPECT_FALSE(pg::ScalesUsable(10, 5, 100, 100));
  EXPECT_FALSE(pg::ScalesUsable(0, 10, 0, 100));
  EXPECT_FALSE(pg::ScalesUsable(0, 10, 100, 0));
  EXPECT_FALSE(pg::ScalesUsable(0, std::numeric_limits<float>::infinity(), 100, 100));
}

TEST(PlotGeometry, LabelFontAndThickShifts) {
  EXPECT_EQ(pg::LabelFontHeight(459), 9);  // (153 * 4) * 0.015 = 9.18
  int dx, dy;
  // With 4 shifts, index 0 moves only along x and index 4 only along y; with a width of 1, half
  // the width truncates to 0, so there is no shift.
  pg::ThickShift(0, 8, 4, &dx, &dy);
  EXPECT_EQ(dx, 1);  // int(8 * 1) * 2 / 16
  EXPECT_EQ(dy, 0);
  pg::ThickShift(4, 8, 4, &dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 1);
  pg::ThickShift(8, 16, 4, &dx, &dy);
  EXPECT_EQ(dx, -2);
  pg::ThickShift(2, 16, 1, &dx, &dy);
  EXPECT_EQ(dx, 0) << "w/2 is 0 for a thin line";
}

TEST(PlotGeometry, TmaxStandsClearOfTheHeader) {
  // 700 * 6 / 7 = 600 clears a header ending at 500, but a header ending at 650 pushes the text
  // one 8-wide character past it, to 658.
  EXPECT_EQ(pg::TmaxX(700, 500, 8), 600) << "a header that ends in time: six sevenths";
  EXPECT_EQ(pg::TmaxX(700, 650, 8), 658) << "a wider header: one character past it";
  EXPECT_EQ(pg::TmaxX(700, 0, 8), 600) << "no extent known";
  // The text stays whole: it ends before the right margin (width / 300 + 1).
  EXPECT_EQ(pg::TmaxX(792, 500, 8, 117), 792 - 3 - 117) << "six sevenths would cut it";
  EXPECT_EQ(pg::TmaxX(700, 650, 8, 100), 700 - 3 - 100) << "whole before clear of the header";
  EXPECT_EQ(pg::TmaxX(700, 0, 8, 90), 600) << "room enough";
  EXPECT_EQ(pg::TmaxX(50, 0, 8, 90), 0) << "narrower than the text: from the left edge";
  // Beside the header while there is room; else inside the frame's top,
  // left of the legend.
  const pg::TextPlace beside = pg::TmaxPlace(792, 500, 8, 117, 0, 30, 740);
  EXPECT_EQ(beside.x, 792 - 3 - 117);
  EXPECT_EQ(beside.y, 0);
  // A header reaching 700 leaves no room beside it, so the text ends one 8-wide character left of
  // the legend at 740 and drops to y 32, below the frame top at 30.
  const pg::TextPlace inside = pg::TmaxPlace(792, 700, 8, 117, 0, 30, 740);
  EXPECT_EQ(inside.x, 740 - 8 - 117);
  EXPECT_EQ(inside.y, 32);
  EXPECT_EQ(pg::TmaxPlace(700, 0, 8, 0, 5, 30, 600).y, 5) << "extents unknown (a metafile): the header line";
}

}  // namespace
