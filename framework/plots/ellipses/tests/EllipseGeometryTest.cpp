// The ellipse windows' arithmetic: panel layout, axis limits and ticks, the
// drawn ellipse and the annotation lines of the three kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EllipseGeometry.h"

using namespace ellipsegeometry;

TEST(EllipseGeometry, NiceTickStep) {
  struct Case {
    float extent;
    float limit;
    int32_t count;
    float ticksPerR;  // R / spacing
  } cases[] = {
      {0.05f, 0.05f, 5, 5.0f},  {2.31f, 2.4f, 4, 4.8f},  {7.0f, 7.0f, 7, 7.0f},   {1.0f, 1.0f, 5, 5.0f},
      {2.5f, 2.5f, 5, 5.0f},    {10.0f, 10.0f, 10, 10.0f}, {0.0f, 0.1f, 5, 5.0f},  {0.7f, 0.7f, 7, 7.0f},
      {3.01f, 3.1f, 6, 6.2f},   {0.31f, 0.4f, 4, 4.0f},  {45.0f, 45.0f, 4, 4.5f}, {100.0f, 100.0f, 10, 10.0f},
      {0.1f, 0.1f, 5, 5.0f},    {0.11f, 0.2f, 4, 4.0f},  {9.95f, 10.0f, 10, 10.0f},
      // Below a tenth, in the extent's own decade: 1.5 mrad written in rad.
      {0.0015f, 0.002f, 4, 4.0f}, {0.031f, 0.04f, 4, 4.0f}, {0.00007f, 0.00007f, 7, 7.0f},
      {2e-10f, 0.1f, 5, 5.0f},
  };
  const int32_t R = 120;
  for (const Case& c : cases) {
    TickStep t = NiceTickStep(c.extent, R);
    EXPECT_NEAR(t.limit, c.limit, 1e-5) << c.extent;
    EXPECT_EQ(t.count, c.count) << c.extent;
    EXPECT_NEAR(R / t.spacing, c.ticksPerR, 1e-3) << c.extent;
    EXPECT_EQ(t.pixelExtent, static_cast<int32_t>(R * c.extent / t.limit)) << c.extent;
    // The outermost tick never lies beyond the axis end.
    EXPECT_LE(static_cast<int32_t>(t.count * t.spacing), R) << c.extent;
  }
  EXPECT_EQ(NiceTickStep(7.0f, R).pixelExtent, R) << "an extent on a tenth fills the half axis";
  EXPECT_EQ(NiceTickStep(0.0f, R).pixelExtent, 0) << "sigma 0: a flat ellipse";
}

TEST(EllipseGeometry, TickStepOfDataThatIsNoUsableNumber) {
  for (float bad : {NAN, INFINITY, -INFINITY, 1e30f, 3e38f}) {
    TickStep t = NiceTickStep(bad, 100);
    EXPECT_GE(t.limit, 0.1f) << bad;
    EXPECT_GE(t.count, 0) << bad;
    EXPECT_LE(t.count, 1000) << bad << ": no endless tick loop";
    EXPECT_LE(std::abs(t.pixelExtent), 100) << bad;
  }
}

TEST(EllipseGeometry, PanelLayout) {
  // 640 x 453: one panel fills the window; four panels fill the quarters.
  Layout one = LayoutOf(Kind::XXp, 1, 640, 453);
  EXPECT_EQ(one.R, 453 / 4);
  EXPECT_EQ(one.s, 2 * (453 / 70));
  EXPECT_EQ(one.fontHeight, (3 * one.s) / 2);
  EXPECT_EQ(one.panels[0].cx, 160);
  EXPECT_EQ(one.panels[0].cx2, 160 + 320);
  EXPECT_EQ(one.panels[0].cy, 453 / 2);
  EXPECT_EQ(one.panels[0].cy - 2 * one.R, 0) << "the top of the window";

  Layout four = LayoutOf(Kind::XXp, 4, 640, 453);
  EXPECT_EQ(four.R, 453 / 8);
  EXPECT_EQ(four.s, 453 / 70);
  const int32_t cx[4] = {80, 400, 80, 400}, cy[4] = {453 / 4, 453 / 4, 3 * 453 / 4, 3 * 453 / 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(four.panels[i].cx, cx[i]) << i;
    EXPECT_EQ(four.panels[i].cy, cy[i]) << i;
    EXPECT_EQ(four.panels[i].cx2, cx[i] + 160) << i;
    EXPECT_EQ(AnnotationX(Kind::XXp, four, four.panels[i]), cx[i] - four.R);
  }
  Layout dl = LayoutOf(Kind::DlDp, 4, 320, 453);
  EXPECT_EQ(dl.panels[0].cx, 80);
  EXPECT_EQ(dl.panels[1].cx, 240);
  EXPECT_EQ(dl.panels[3].cy, 3 * 453 / 4);
  EXPECT_EQ(dl.panels[1].cx2, dl.panels[1].cx) << "one diagram";
  EXPECT_EQ(AnnotationX(Kind::DlDp, dl, dl.panels[1]), 240 - (5 * dl.R) / 4);
  EXPECT_EQ(LayoutOf(Kind::DlDp, 1, 320, 453).panels[0].cx, 160);
}

TEST(EllipseGeometry, AxesAndValuesOfTheKinds) {
  EXPECT_STREQ(AxisName(Kind::XXp, 1), "x'");
  EXPECT_STREQ(AxisName(Kind::XXp, 2), "y");
  EXPECT_STREQ(AxisName(Kind::XY, 1), "y");
  EXPECT_STREQ(AxisName(Kind::XY, 2), "x'");
  EXPECT_STREQ(AxisName(Kind::DlDp, 1), "dp/p");
  // x,y/x',y': sigma x against sigma y (r13), then sigma x' against sigma y' (r24).
  DiagramValues d1 = ValuesOf(Kind::XY, 0), d2 = ValuesOf(Kind::XY, 1);
  EXPECT_EQ(d1.horizontal, 0);
  EXPECT_EQ(d1.vertical, 3);
  EXPECT_EQ(d1.correlation, 2);
  EXPECT_EQ(d2.horizontal, 1);
  EXPECT_EQ(d2.vertical, 4);
  EXPECT_EQ(d2.correlation, 5);
  EXPECT_EQ(ValuesOf(Kind::XXp, 1).horizontal, 3);
}

TEST(EllipseGeometry, EllipsePointsAndExtremes) {
  AngleTables tables;
  EXPECT_FLOAT_EQ(tables.cosine[0], 1.0f);
  EXPECT_NEAR(tables.cosine[100], 1.0f, 1e-5) << "the polyline closes";
  EXPECT_NEAR(tables.sine[25], 1.0f, 1e-4);
  Point p[kPoints];
  // Upright: the extents are A across and B up.
  EllipsePoints(tables, 100, 100, 40, 20, 0.0f, p);
  EXPECT_EQ(p[0].x, 140);
  EXPECT_EQ(p[0].y, 100);
  EXPECT_EQ(p[25].x, 100);
  EXPECT_NEAR(p[25].y, 80, 1);
  EXPECT_NEAR(p[50].x, 60, 1);
  // r = 1: a straight line from corner to corner of the box +-A, +-B.
  EllipsePoints(tables, 0, 0, 40, 20, 1.0f, p);
  for (int k = 0; k < kPoints; ++k) {
    EXPECT_NEAR(-p[k].y, p[k].x / 2.0, 1.0) << k;
  }
  int32_t lines[2][4];
  ExtremeLines(100, 100, 40, 20, 0.5f, lines);
  EXPECT_EQ(lines[0][0], 140);
  EXPECT_EQ(lines[0][1], 90);
  EXPECT_EQ(lines[0][2], 60);
  EXPECT_EQ(lines[0][3], 110);
  EXPECT_EQ(lines[1][0], 120);
  EXPECT_EQ(lines[1][1], 80);
  EXPECT_EQ(lines[1][3], 120);
  // Correlations: tiny ones are exactly 0; beyond 1 (no ellipse) held at 1.
  EXPECT_EQ(DrawnCorrelation(5e-11f), 0.0f);
  EXPECT_EQ(DrawnCorrelation(-5e-11f), 0.0f);
  EXPECT_EQ(DrawnCorrelation(1.5f), 1.0f);
  EXPECT_EQ(DrawnCorrelation(-3.0f), -1.0f);
  EXPECT_EQ(DrawnCorrelation(NAN), 0.0f);
  EllipsePoints(tables, 0, 0, 40, 20, 7.0f, p);
  EXPECT_EQ(p[0].y, -20) << "held at r = 1";
}

namespace {
const char kUnits[5][kUnitBytes] = {"mm", "mrad", "mm", "mrad", "m"};

Slot MakeSlot(std::initializer_list<float> values, const char* text) {
  Slot s;
  int i = 0;
  for (float v : values) s.values[i++] = v;
  SetSlotText(s, text);
  return s;
}
}  // namespace

TEST(EllipseGeometry, AnnotationsOfTheXXpWindow) {
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  Slot s = MakeSlot({2.0f, 1.0f, 0.5f, 3.0f, 0.0f, -1e-12f, 1.3f, -0.5f}, "QUAD   z = 1.000 m   Q1");
  s.limits[0] = 2.0f;
  s.limits[1] = 1.0f;
  s.limits[2] = 3.0f;
  s.limits[3] = 0.1f;
  auto lines = Annotations(Kind::XXp, l, l.panels[0], s, kUnits);
  ASSERT_EQ(lines.size(), 10u);
  const int32_t x0 = l.panels[0].cx - l.R, x2 = l.panels[0].cx2 - l.R;
  const int32_t top = l.panels[0].cy - 2 * l.R, bottom = l.panels[0].cy + 2 * l.R, s1 = l.s;
  struct Want {
    int32_t x, y;
    const char* text;
  } want[] = {
      {x0, top + s1, "Lwx = -1.000 m"},
      {x2, top + s1, "Lwy = *** m"},
      {x0, top + 3 * s1, "Chix =  30.00 deg   ( 0.5000)"},
      {x2, top + 3 * s1, "Chiy =    0.0 deg   ( 0.0000)"},
      {x0, top + 5 * s1, "Epsx = 1.732 * Pi mmmrad"},
      {x2, top + 5 * s1, "Epsy =  0.00 * Pi mmmrad"},
      {x0, bottom - 7 * s1, "Xm = 2.000 mm,  X'm = 1.000 mrad"},
      {x2, bottom - 7 * s1, "Ym = 3.000 mm,  Y'm = 0.1000 mrad"},
      {x0, bottom - 5 * s1, "D = 1.300 mm,  D'= -0.5000 mrad"},
      {x0, bottom - 3 * s1, "QUAD   z = 1.000 m   Q1"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x, want[i].x) << i;
    EXPECT_EQ(lines[i].y, want[i].y) << i;
    EXPECT_EQ(lines[i].text, want[i].text) << i;
  }
}

// A beam whose angles are in rad: 1.5 mrad is drawn across most of its half
// axis, and the axis end keeps its digit in the annotation.
TEST(EllipseGeometry, AnEllipseInRadiansFillsItsDiagram) {
  const char radUnits[5][kUnitBytes] = {"mm", "r", "mm", "r", "m"};
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  Slot s = MakeSlot({2.0f, 0.0015f, 0.0f, 3.0f, 0.0025f, 0.0f}, "DRIFT");
  const float extents[4] = {2.0f, 0.0015f, 3.0f, 0.0025f};
  for (int axis = 0; axis < 4; ++axis) {
    TickStep t = NiceTickStep(extents[axis], l.R);
    EXPECT_GE(t.pixelExtent, 3 * l.R / 4) << axis;
    s.limits[axis] = t.limit;
  }
  auto lines = Annotations(Kind::XXp, l, l.panels[0], s, radUnits);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6].text, "Xm = 2.000 mm,  X'm = 0.002000 r");
  EXPECT_EQ(lines[7].text, "Ym = 3.000 mm,  Y'm = 0.003000 r");
}

// Small figures of a beam in rad keep four significant digits (before,
// "D'=1e-03 rad" for 1.405e-3, "Epsy = 5e-03" for 4.8e-3): each figure read
// back from its line is the value to a part in two thousand.
TEST(EllipseGeometry, SmallFiguresKeepFourDigits) {
  const char radUnits[5][kUnitBytes] = {"cm", "rad", "cm", "rad", "m"};
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  // sigma x 0.0186 cm and x' 0.002 rad (Epsx 3.72e-5), sigma y 2.4 cm and
  // y' 0.002 rad (Epsy 4.8e-3), D 0.01234 cm, D' 1.405e-3 rad.
  Slot s = MakeSlot({0.0186f, 0.002f, 0.0f, 2.4f, 0.002f, 0.0f, 0.01234f, 1.405e-3f}, "DRIFT");
  for (int axis = 0; axis < 4; ++axis) s.limits[axis] = 0.1f;
  auto lines = Annotations(Kind::XXp, l, l.panels[0], s, radUnits);
  ASSERT_EQ(lines.size(), 10u);
  auto figure = [](const std::string& line, const char* after) {
    const size_t at = line.find(after);
    double v = NAN;
    if (at != std::string::npos) std::sscanf(line.c_str() + at + std::strlen(after), "%lf", &v);
    return v;
  };
  const struct {
    size_t line;
    const char* after;
    double value;
  } figures[] = {{4, "Epsx =", 3.72e-5}, {5, "Epsy =", 4.8e-3}, {8, "D =", 0.01234}, {8, "D'=", 1.405e-3}};
  for (const auto& f : figures) {
    const double shown = figure(lines[f.line].text, f.after);
    EXPECT_NEAR(shown, f.value, 5e-4 * f.value) << lines[f.line].text;
  }
}

TEST(EllipseGeometry, AnnotationsOfTheTwins) {
  Layout l = LayoutOf(Kind::XY, 4, 640, 480);
  Slot s = MakeSlot({2.0f, 4.0f, -0.5f, 1.0f, 2.0f, 1.0f}, "DRIFT");
  s.limits[0] = 2.0f;
  s.limits[1] = 1.0f;
  s.limits[2] = 4.0f;
  s.limits[3] = 2.0f;
  auto xy = Annotations(Kind::XY, l, l.panels[3], s, kUnits);
  ASSERT_EQ(xy.size(), 7u);
  EXPECT_EQ(xy[0].text, "Chi1= -30.00 deg   ( -0.5000)");
  EXPECT_EQ(xy[1].text, "Chi2=  90.00 deg   ( 1.0000)");
  EXPECT_EQ(xy[2].text, "Eps1 = 1.732 * Pi mmmm") << "sigma x times sigma y";
  EXPECT_EQ(xy[3].text, "Eps2 =  0.00 * Pi mradmrad");
  EXPECT_EQ(xy[4].text, "Xm = 2.000 mm,  Ym = 1.000 mm");
  EXPECT_EQ(xy[5].text, "X'm = 4.000 mrad,  Y'm = 2.000 mrad");
  EXPECT_EQ(xy[6].text, "DRIFT");
  EXPECT_EQ(xy[0].y, l.panels[3].cy - 2 * l.R + 3 * l.s);
  EXPECT_EQ(xy[1].x, l.panels[3].cx2 - l.R);

  const char dlUnits[5][kUnitBytes] = {"mm", "%", "mm", "%", "m"};
  Layout d = LayoutOf(Kind::DlDp, 1, 320, 480);
  Slot t = MakeSlot({3.0f, 0.5f, 0.0f}, "");
  t.limits[0] = 3.0f;
  t.limits[1] = 0.5f;
  auto dl = Annotations(Kind::DlDp, d, d.panels[0], t, dlUnits);
  ASSERT_EQ(dl.size(), 4u);
  EXPECT_EQ(dl[0].text, "Chi =    0.0 deg   ( 0.0000)");
  EXPECT_EQ(dl[1].text, "Eps = 1.500 * Pi mm%");
  EXPECT_EQ(dl[2].text, "dlmax = 3.000 mm,  (dp/p)max = 0.5000 %");
  EXPECT_EQ(dl[0].x, d.panels[0].cx - (5 * d.R) / 4);
}

TEST(EllipseGeometry, CorrelationsBeyondOneAndLongTexts) {
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  Slot s = MakeSlot({1.0f, 1.0f, 1.5f, 1.0f, 1.0f, -2.0f}, nullptr);
  auto lines = Annotations(Kind::XXp, l, l.panels[0], s, kUnits);
  EXPECT_EQ(lines[2].text, "Chix =  90.00 deg   ( 1.5000)") << "the tilt is held, the value shown";
  EXPECT_EQ(lines[3].text, "Chiy = -90.00 deg   ( -2.0000)");
  EXPECT_EQ(lines[4].text, "Epsx =  0.00 * Pi mmmrad") << "the root of a negative number is 0";
  std::string longText(120, 'A');
  SetSlotText(s, longText.c_str());
  EXPECT_EQ(std::strlen(s.text), 79u);
}

// The waist distance is shown in the element length unit: a beam of 2 mm
// and 1 mrad with r12 = 0.5 has its waist 1 m on, in every unit the header
// may give x and x' (cm/mrad is 10 m, mm/rad 1 mm); y of 2 mm and 4 mrad
// with r34 = -0.5 has it 0.25 m on. A unit given by its factor alone is not
// converted and not called m. The emittance keeps its own units.
TEST(EllipseGeometry, TheWaistIsInTheElementLengthUnitForEveryTransverseUnit) {
  constexpr float kMradInDeg = 0.001f / 0.01745329f;
  const struct {
    const char units[5][kUnitBytes];
    float sigma, sigmaP;  // 2 mm and 1 mrad in the x and x' units
    const char *lwx, *lwy, *epsx;
  } cases[] = {
      {{"mm", "mrad", "mm", "mrad", "m"}, 2.0f, 1.0f, "Lwx = -1.000 m", "Lwy = 0.2500 m", "Epsx = 1.732 * Pi mmmrad"},
      {{"cm", "mrad", "cm", "mrad", "m"}, 0.2f, 1.0f, "Lwx = -1.000 m", "Lwy = 0.2500 m", "Epsx = 0.1732 * Pi cmmrad"},
      // An emittance of 0.0017 mm rad keeps its digit.
      {{"mm", "rad", "mm", "rad", "m"}, 2.0f, 0.001f, "Lwx = -1.000 m", "Lwy = 0.2500 m", "Epsx = 0.001732 * Pi mmrad"},
      {{"cm", "rad", "cm", "rad", "m"}, 0.2f, 0.001f, "Lwx = -1.000 m", "Lwy = 0.2500 m", "Epsx = 0.0001732 * Pi cmrad"},
      {{"mm", "Deg", "mm", "Deg", "m"}, 2.0f, kMradInDeg, "Lwx = -1.000 m", "Lwy = 0.2500 m",
       "Epsx = 0.09924 * Pi mmDeg"},
      {{"mm", "mrad", "mm", "mrad", "mm"}, 2.0f, 1.0f, "Lwx = -1000.00 mm", "Lwy = 250.00 mm",
       "Epsx = 1.732 * Pi mmmrad"},
      {{"mm", "rad", "mm", "rad", "cm"}, 2.0f, 0.001f, "Lwx = -100.00 cm", "Lwy =  25.00 cm", "Epsx = 0.001732 * Pi mmrad"},
      {{"mm", "XX", "mm", "XX", "m"}, 2.0f, 1.0f, "Lwx = -1.000 mm/XX", "Lwy = 0.2500 mm/XX", "Epsx = 1.732 * Pi mmXX"},
      {{"cm", "mrad", "cm", "mrad", "ZZ"}, 0.2f, 1.0f, "Lwx = -0.1000 cm/mrad", "Lwy = 0.02500 cm/mrad",
       "Epsx = 0.1732 * Pi cmmrad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.units[0]) + " " + c.units[1] + " " + c.units[4]);
    Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
    Slot s = MakeSlot({c.sigma, c.sigmaP, 0.5f, c.sigma, 4.0f * c.sigmaP, -0.5f, 0.0f, 0.0f}, "");
    auto lines = Annotations(Kind::XXp, l, l.panels[0], s, c.units);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, c.lwx);
    EXPECT_EQ(lines[1].text, c.lwy);
    EXPECT_EQ(lines[4].text, c.epsx);
  }
  // No divergence: no waist, labelled all the same.
  const char unknown[5][kUnitBytes] = {"mm", "XX", "mm", "XX", "m"};
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  auto lines = Annotations(Kind::XXp, l, l.panels[0], MakeSlot({2.0f, 0.0f, 0.5f, 2.0f, 0.0f, 0.0f}, ""), unknown);
  EXPECT_EQ(lines[0].text, "Lwx = *** mm/XX");
}

// Each emittance is the product of its own diagram's two sizes and the root
// of one minus its own correlation squared (r = 1 would hide the formula).
TEST(EllipseGeometry, EmittancesOfTheirOwnDiagram) {
  struct Case {
    Kind kind;
    std::initializer_list<float> values;
    size_t line;
    const char* want;
  } cases[] = {
      // x,y/x',y': sigma x 2, sigma x' 4, r13 0.6, sigma y 1, sigma y' 2, r24 0.8.
      {Kind::XY, {2.0f, 4.0f, 0.6f, 1.0f, 2.0f, 0.8f}, 2, "Eps1 = 1.600 * Pi mmmm"},
      {Kind::XY, {2.0f, 4.0f, 0.6f, 1.0f, 2.0f, 0.8f}, 3, "Eps2 = 4.800 * Pi mradmrad"},
      {Kind::XY, {2.0f, 4.0f, 0.0f, 1.0f, 2.0f, -0.6f}, 3, "Eps2 = 6.400 * Pi mradmrad"},
      // x,x'/y,y': sigma x 2, sigma x' 3, r12 0.6; sigma y 5, sigma y' 0.5, r34 -0.8.
      {Kind::XXp, {2.0f, 3.0f, 0.6f, 5.0f, 0.5f, -0.8f, 0, 0}, 4, "Epsx = 4.800 * Pi mmmrad"},
      {Kind::XXp, {2.0f, 3.0f, 0.6f, 5.0f, 0.5f, -0.8f, 0, 0}, 5, "Epsy = 1.500 * Pi mmmrad"},
      {Kind::DlDp, {3.0f, 0.5f, 0.6f}, 1, "Eps = 1.200 * Pi mmmrad"},
  };
  for (const Case& c : cases) {
    Layout l = LayoutOf(c.kind, 1, 640, 480);
    Slot s = MakeSlot(c.values, "");
    auto lines = Annotations(c.kind, l, l.panels[0], s, kUnits);
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line].text, c.want);
  }
}

// A hostile file's sizes (negative, huge, no number) and a correlation that
// is no number make no ellipse: the diagram keeps its axes, and what would be
// made of them shows as invalid. The other diagram is unaffected.
TEST(EllipseGeometry, SizesThatAreNoSizesShowAsInvalid) {
  Layout l = LayoutOf(Kind::XXp, 1, 640, 480);
  struct Case {
    float sx, sxp, r12;
    const char* lw;
    const char* chi;
    const char* eps;
    const char* limits;
  } cases[] = {
      {-2.0f, 1.0f, 0.5f, "Lwx = ****** m", "Chix =  30.00 deg   ( 0.5000)", "Epsx = ***** * Pi mmmrad",
       "Xm = **** mm,  X'm = 1.000 mrad"},
      {1e30f, 1.0f, 0.5f, "Lwx = ****** m", "Chix =  30.00 deg   ( 0.5000)", "Epsx = ***** * Pi mmmrad",
       "Xm = **** mm,  X'm = 1.000 mrad"},
      {2.0f, NAN, 0.5f, "Lwx = ****** m", "Chix =  30.00 deg   ( 0.5000)", "Epsx = ***** * Pi mmmrad",
       "Xm = 2.000 mm,  X'm = **** mrad"},
      {2.0f, 1.0f, NAN, "Lwx = ****** m", "Chix = ****** deg   ( ******)", "Epsx = ***** * Pi mmmrad",
       "Xm = 2.000 mm,  X'm = 1.000 mrad"},
  };
  for (const Case& c : cases) {
    Slot s = MakeSlot({c.sx, c.sxp, c.r12, 3.0f, 0.5f, 0.0f, 2e10f, -0.5f}, "");
    for (int axis = 0; axis < 4; ++axis) {
      const DiagramValues d = ValuesOf(Kind::XXp, axis / 2);
      s.limits[axis] = NiceTickStep(s.values[axis % 2 ? d.vertical : d.horizontal], l.R).limit;
    }
    EXPECT_FALSE(DiagramShown(Kind::XXp, s, 0)) << c.sx << " " << c.sxp << " " << c.r12;
    EXPECT_TRUE(DiagramShown(Kind::XXp, s, 1));
    auto lines = Annotations(Kind::XXp, l, l.panels[0], s, kUnits);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].text, c.lw);
    EXPECT_EQ(lines[2].text, c.chi);
    EXPECT_EQ(lines[4].text, c.eps);
    EXPECT_EQ(lines[6].text, c.limits);
    EXPECT_EQ(lines[5].text, "Epsy = 1.500 * Pi mmmrad") << "the y diagram is unaffected";
    EXPECT_EQ(lines[8].text, "D = **** mm,  D'= -0.5000 mrad");
  }
  // A negative size scales no axis beyond its diagram.
  TickStep t = NiceTickStep(-5.0f, 100);
  EXPECT_EQ(t.pixelExtent, 0);
  EXPECT_NEAR(t.limit, 0.1f, 1e-6);
}
