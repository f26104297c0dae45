/*
 * This file computes the geometry and text of the three ellipse displays: x–x′ with y–y′, x–y with
 * x′–y′, and dl–dp/p. It returns positions, points and strings rather than drawing. LayoutOf turns
 * the window size and panel mode into panel centres and sizes. ValuesOf maps each diagram to three
 * slot values: a horizontal size, a vertical size and a correlation. NiceTickStep rounds an extent
 * into an axis limit and ticks. EllipsePoints and ExtremeLines turn pixel sizes and a correlation
 * into an outline. Annotations formats each display's text lines from the slot values and the five
 * unit names.
 */
#include "EllipseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DisplayFormat.h"
#include "PlotGeometry.h"
#include "RecordFile.h"
#include "RecordValues.h"
#include "ResFormat.h"

namespace ellipsegeometry {
namespace {
using plotgeometry::Pixel;

// More ticks than this would lie closer than a pixel on any device; only an
// absurd extent (above 1e10) comes near.
constexpr int32_t kMaxTicks = 1000;
// Degrees per radian, used by Tilt.
constexpr float kDegrees = 57.29583f;
// The smallest axis limit: below it an extent is taken for none.
constexpr float kSmallestLimit = 1e-9f;

// String-table formats of the annotation lines.
enum : int32_t {
  kLwx = 6224, kLwxNone = 6225, kLwy = 6226, kLwyNone = 6227, kChix = 6228, kChiy = 6229, kEpsx = 6230,
  kEpsy = 6231, kXmXpm = 6232, kYmYpm = 6233, kDispersion = 6234,
  kChi1 = 26228, kChi2 = 16229, kEps1 = 26230, kEps2 = 16231, kXmYm = 26232, kXpmYpm = 16233,
  kChi = 16228, kEps = 16230, kDlDpMax = 16232
};

// The clamp keeps asin defined when rounding pushes r slightly past ±1. A NaN passes through, so
// the text shows it. For example, r = 0.5 gives 30 degrees.
float Tilt(float r) { return std::isnan(r) ? r : std::asin(std::max(-1.0f, std::min(1.0f, r))) * kDegrees; }
// Area factor a·b·√(1−r²). For example, r = 0.6, a = 2, b = 3 gives 6 × 0.8 = 4.8. The max keeps
// |r| > 1 from taking a root of a negative.
float Emittance(float r, float a, float b) {
  float product = a * b;
  return std::sqrt(std::max(0.0f, 1.0f - r * r)) * product;
}
// Minus zero prints as 0 (an upright ellipse has no waist sign).
double P(float v) { return Printable(v) + 0.0; }
}  // namespace

int DiagramsOf(Kind kind) { return kind == Kind::DlDp ? 1 : 2; }

const char* AxisName(Kind kind, int axis) {
  static const char* const kXXp[4] = {"x", "x'", "y", "y'"};
  static const char* const kXY[4] = {"x", "y", "x'", "y'"};
  static const char* const kDlDp[4] = {"dl", "dp/p", "", ""};
  if (axis < 0 || axis > 3) return "";
  switch (kind) {
    case Kind::XXp: return kXXp[axis];
    case Kind::XY: return kXY[axis];
    default: return kDlDp[axis];
  }
}

// For XY, the slot holds σx, σx′, r13, σy, σy′, r24. Diagram 0 pairs x with y through r13, and
// diagram 1 pairs x′ with y′ through r24.
DiagramValues ValuesOf(Kind kind, int diagram) {
  switch (kind) {
    case Kind::XXp: return diagram == 0 ? DiagramValues{0, 1, 2} : DiagramValues{3, 4, 5};
    case Kind::XY: return diagram == 0 ? DiagramValues{0, 3, 2} : DiagramValues{1, 4, 5};
    default: return DiagramValues{0, 1, 2};
  }
}

// Example with w = 640, h = 480 and one panel: k = 2, R = 120, s = 2·(480/70) = 12, font height
// 18, tick half-length 4. The panel centre is (160, 240), and the second diagram's centre is at x
// = 160 + 320 = 480.
Layout LayoutOf(Kind kind, int32_t panelMode, int32_t w, int32_t h) {
  Layout l;
  // Any panel mode other than 4 is laid out as one panel.
  l.panelMode = panelMode == 4 ? 4 : 1;
  l.k = l.panelMode == 1 ? 2 : 1;
  const int32_t k = l.k;
  l.R = k * h / 8;
  l.s = l.panelMode == 4 ? h / 70 : 2 * (h / 70);
  l.fontHeight = (3 * l.s) / 2;
  l.tickHalf = l.R / 30;
  for (int i = 0; i < l.panelMode; ++i) {
    const int32_t b = i < 2 ? 1 : 3;
    Panel& p = l.panels[i];
    if (kind == Kind::DlDp) {
      const int32_t a = i % 2 == 0 ? 1 : 3;
      p.cx = k * a * w / 4;
    } else {
      const int32_t a = i % 2 == 0 ? 1 : 5;
      p.cx = k * a * w / 8;
    }
    p.cy = k * b * h / 4;
    // The second diagram sits a quarter width to the right, scaled by k. DlDp has only one
    // diagram, so both centres coincide.
    p.cx2 = DiagramsOf(kind) == 2 ? p.cx + k * w / 4 : p.cx;
    p.cy2 = p.cy;
  }
  return l;
}

int32_t AnnotationX(Kind kind, const Layout& layout, const Panel& panel) {
  // DlDp text starts further left: 5R/4 from the centre instead of R.
  return kind == Kind::DlDp ? panel.cx - (5 * layout.R) / 4 : panel.cx - layout.R;
}

// Example: an extent of 0.37 gives limit 0.4 and m = 4, so there are 4 ticks at spacing R/4. An
// extent of 0.0042 takes the decade branch: limit 0.005, m = 5, 5 ticks at R/5.
TickStep NiceTickStep(float extent, int32_t R) {
  TickStep t;
  // Data from a file may hold anything: what is no size shows as nothing.
  if (!IsRecordSize(extent)) extent = 0.0f;
  // Adding 0.9999 before truncating rounds up to the next tenth, so 0.37 becomes 0.4. An extent of
  // 0 gives 0 here.
  t.limit = static_cast<float>(std::trunc(extent * 10.0 + 0.9999) / 10.0);
  // The negated test also catches a NaN limit, which then falls back to 0.1 like a zero one.
  if (!(t.limit >= 0.1f)) t.limit = 0.1f;
  if (extent >= kSmallestLimit && extent < 0.1f) {
    // Below a tenth (angles in rad, a beam of microns) the extent is rounded
    // up in its own decade, so a small ellipse fills its diagram as a large
    // one does instead of lying flat on the axis; none (0) keeps 0.1.
    const double decade = std::pow(10.0, std::floor(std::log10(static_cast<double>(extent))));
    t.limit = static_cast<float>(std::trunc(extent / decade + 0.9999) * decade);
  }
  float scaled = static_cast<float>(R) * extent;
  // If R·extent overflows a float, the pixel extent is taken in double instead.
  t.pixelExtent = std::isfinite(scaled) ? Pixel(scaled / t.limit) : Pixel(static_cast<double>(R) * extent / t.limit);
  float m = t.limit;
  // Each pass moves m one decade toward the range 1 to 10. Twenty passes bound the loop, even for
  // extents far from it.
  for (int pass = 0; pass < 20; ++pass) {
    if (m < 1.0f) m = static_cast<float>(m * 10.0);
    if (m > 10.0f) m = static_cast<float>(m / 10.0);
  }
  // A limit of a small decade comes here a float step off its digits (0.04
  // as 3.9999998): its leading digits are what the ticks count.
  m = static_cast<float>(std::round(static_cast<double>(m) * 1000.0) / 1000.0);
  t.spacing = static_cast<float>(R) / m;
  t.count = Pixel(m);
  // A single leading digit is split into five ticks, and 2 or 3 into twice as many. Counts of 4
  // and above are kept as they are.
  if (t.count == 1) {
    t.count = Pixel(5.0 * m);
    t.spacing /= 5.0f;
  } else if (t.count == 2 || t.count == 3) {
    t.count = Pixel(2.0 * m);
    t.spacing /= 2.0f;
  }
  t.count = std::min(t.count, kMaxTicks);
  return t;
}

AngleTables::AngleTables() {
  for (int k = 0; k < kPoints; ++k) {
    float angle = static_cast<float>(k * 0.0628318);
    cosine[k] = std::cos(angle);
    sine[k] = std::sin(angle);
  }
}

// NaN and near-zero correlations are drawn as an upright ellipse, and anything past ±1 is clamped.
float DrawnCorrelation(float r) {
  if (std::isnan(r)) return 0.0f;
  if (std::fabs(r) < 1e-10f) return 0.0f;
  return std::max(-1.0f, std::min(1.0f, r));
}

// A diagram is drawn only when both of its sizes are record sizes and its correlation is a number.
bool DiagramShown(Kind kind, const Slot& slot, int diagram) {
  const DiagramValues d = ValuesOf(kind, diagram);
  return IsRecordSize(slot.values[d.horizontal]) && IsRecordSize(slot.values[d.vertical]) &&
         !std::isnan(slot.values[d.correlation]);
}

// The point is x = A·cos and y = B·(q·sin + r·cos), so the curve reaches ±A at y = ±rB and reaches
// ±B. The y offset is subtracted because screen y grows downward.
void EllipsePoints(const AngleTables& tables, int32_t cx, int32_t cy, int32_t A, int32_t B, float r,
                   Point* points) {
  r = DrawnCorrelation(r);
  const float q = std::sqrt(std::max(0.0f, 1.0f - r * r));
  for (int k = 0; k < kPoints; ++k) {
    int32_t px = Pixel(static_cast<float>(A) * tables.cosine[k]);
    int32_t py = Pixel(static_cast<float>(B) * (q * tables.sine[k] + r * tables.cosine[k]));
    points[k] = {cx + px, cy - py};
  }
}

// The first line joins the points at the horizontal extremes (±A, ±rB). The second joins those at
// the vertical extremes (±rA, ±B).
void ExtremeLines(int32_t cx, int32_t cy, int32_t A, int32_t B, float r, int32_t lines[2][4]) {
  r = DrawnCorrelation(r);
  const int32_t br = Pixel(static_cast<float>(B) * r), ar = Pixel(static_cast<float>(A) * r);
  const int32_t first[4] = {cx + A, cy - br, cx - A, cy + br};
  const int32_t second[4] = {cx + ar, cy - B, cx - ar, cy + B};
  std::memcpy(lines[0], first, sizeof first);
  std::memcpy(lines[1], second, sizeof second);
}

// Copying at most size − 1 bytes into the cleared buffer always leaves a terminator. A null text
// leaves the slot text empty.
void SetSlotText(Slot& slot, const char* text) {
  std::memset(slot.text, 0, sizeof slot.text);
  if (text) std::strncpy(slot.text, text, sizeof slot.text - 1);
}

std::vector<TextLine> Annotations(Kind kind, const Layout& layout, const Panel& panel, const Slot& slot,
                                  const char units[5][kUnitBytes]) {
  std::vector<TextLine> lines;
  const int32_t R = layout.R, s = layout.s;
  const int32_t x0 = AnnotationX(kind, layout, panel), x2 = panel.cx2 - R;
  const int32_t top = panel.cy - 2 * R, bottom = panel.cy + 2 * R;
  const int32_t top2 = panel.cy2 - 2 * R, bottom2 = panel.cy2 + 2 * R;
  const float* v = slot.values;
  auto add = [&](int32_t x, int32_t y, std::string text) {
    if (text.size() > kTextBytes - 1) text.resize(kTextBytes - 1);  // the window's 80-byte line
    lines.push_back({x, y, std::move(text)});
  };
  // What comes from a size (or correlation) that is none is shown as
  // invalid, never as a number made of it.
  auto shown = [](bool valid, float value) { return valid ? P(value) : kInvalidValue; };
  auto sized = [&](int index) { return IsRecordSize(v[index]); };
  auto limit = [&](int axis) {
    const DiagramValues d = ValuesOf(kind, axis / 2);
    return shown(sized(axis % 2 ? d.vertical : d.horizontal), slot.limits[axis]);
  };
  const char* u1 = units[0];
  const char* u2 = units[1];
  const char* u3 = units[2];
  const char* u4 = units[3];
  const char* u5 = units[4];
  switch (kind) {
    case Kind::XXp: {
      // A correlation that DrawnCorrelation treats as zero is printed as exactly 0, which keeps
      // tilt and waist consistent with the upright drawing. NaN is kept, so it shows.
      const float r12 = DrawnCorrelation(v[2]) == 0.0f && !std::isnan(v[2]) ? 0.0f : v[2];
      const float r34 = DrawnCorrelation(v[5]) == 0.0f && !std::isnan(v[5]) ? 0.0f : v[5];
      const bool x = DiagramShown(kind, slot, 0), y = DiagramShown(kind, slot, 1);
      // The waist distance comes in x unit per x' unit (cm/mrad is 10 m)
      // and is shown in the element length unit.
      const UnitRatio wx = LengthPerAngle(u1, u2, u5), wy = LengthPerAngle(u3, u4, u5);
      // The waist distance is −r·σx/σx′ times the unit factor. For example, r = −0.5, σx = 2 and
      // σx′ = 1 give 1 x unit per x′ unit before the factor. A zero σx′ takes the text without a
      // number.
      add(x0, top + s,
          v[1] != 0.0f ? FormatDisplayResText(kLwx, shown(x, -r12 * v[0] / v[1] * wx.factor), wx.label.c_str())
                       : FormatResText(kLwxNone, wx.label.c_str()));
      add(x2, top2 + s,
          v[4] != 0.0f ? FormatDisplayResText(kLwy, shown(y, -r34 * v[3] / v[4] * wy.factor), wy.label.c_str())
                       : FormatResText(kLwyNone, wy.label.c_str()));
      add(x0, top + 3 * s, FormatDisplayResText(kChix, P(Tilt(r12)), P(r12)));
      add(x2, top2 + 3 * s, FormatDisplayResText(kChiy, P(Tilt(r34)), P(r34)));
      add(x0, top + 5 * s, FormatDisplayResText(kEpsx, shown(x, Emittance(r12, v[0], v[1])), u1, u2));
      add(x2, top2 + 5 * s, FormatDisplayResText(kEpsy, shown(y, Emittance(r34, v[3], v[4])), u3, u4));
      // Each limit shows as invalid when the size along that axis is not a record size.
      add(x0, bottom - 7 * s, FormatDisplayResText(kXmXpm, limit(0), u1, limit(1), u2));
      add(x2, bottom2 - 7 * s, FormatDisplayResText(kYmYpm, limit(2), u3, limit(3), u4));
      add(x0, bottom - 5 * s, FormatDisplayResText(kDispersion, P(v[6]), u1, P(v[7]), u2));
      break;
    }
    case Kind::XY: {
      const float r13 = DrawnCorrelation(v[2]) == 0.0f && !std::isnan(v[2]) ? 0.0f : v[2];
      const float r24 = DrawnCorrelation(v[5]) == 0.0f && !std::isnan(v[5]) ? 0.0f : v[5];
      add(x0, top + 3 * s, FormatDisplayResText(kChi1, P(Tilt(r13)), P(r13)));
      add(x2, top2 + 3 * s, FormatDisplayResText(kChi2, P(Tilt(r24)), P(r24)));
      add(x0, top + 5 * s, FormatDisplayResText(kEps1, shown(DiagramShown(kind, slot, 0), Emittance(r13, v[0], v[3])), u1, u3));
      add(x2, top2 + 5 * s,
          FormatDisplayResText(kEps2, shown(DiagramShown(kind, slot, 1), Emittance(r24, v[1], v[4])), u2, u4));
      add(x0, bottom - 7 * s, FormatDisplayResText(kXmYm, limit(0), u1, limit(1), u3));
      add(x2, bottom2 - 7 * s, FormatDisplayResText(kXpmYpm, limit(2), u2, limit(3), u4));
      break;
    }
    case Kind::DlDp: {
      const float r = DrawnCorrelation(v[2]) == 0.0f && !std::isnan(v[2]) ? 0.0f : v[2];
      add(x0, top + 3 * s, FormatDisplayResText(kChi, P(Tilt(r)), P(r)));
      add(x0, top + 5 * s, FormatDisplayResText(kEps, shown(DiagramShown(kind, slot, 0), Emittance(r, v[0], v[1])), u1, u2));
      add(x0, bottom - 7 * s, FormatDisplayResText(kDlDpMax, limit(0), u1, limit(1), u2));
      break;
    }
  }
  // The slot's own text, the element heading, always comes last, below the figures.
  add(x0, bottom - 3 * s, slot.text);
  return lines;
}

}  // namespace ellipsegeometry
