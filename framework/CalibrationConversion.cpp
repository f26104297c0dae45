/*
 * Converts between a DAC setting and a magnet field with a seven-parameter curve, linear up to the
 * saturation onset p5 with a cubic in the normalised excess above it. FieldFromSetting evaluates
 * the curve; SettingFromField inverts it with Newton steps where saturation applies and rounds to
 * an integer DAC; SizeCode turns a scaled size into an integer code. Each function zeroes its
 * outputs first and returns false rather than pass on a non-finite or out-of-range value.
 */
#include "CalibrationConversion.h"

#include <cmath>

namespace calibration {

namespace {
constexpr int kNewtonSteps = 100;
constexpr float kResidual = 0.0001f;

// Zero counts as positive, so a zero DAC or field takes the plus branch.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }
}  // namespace

bool CurveIsUsable(const Curve& c) {
  const float all[] = {c.p1, c.p2, c.p3, c.p4, c.p5, c.p6, c.p7};
  for (float v : all)
    if (!std::isfinite(v)) return false;
  return c.p2 != 0.0f && c.p6 != 0.0f && c.p7 != 0.0f;
}

bool FieldFromSetting(const Curve& c, float dac, float* field) {
  *field = 0.0f;
  if (!CurveIsUsable(c) || !std::isfinite(dac)) return false;
  float sD = Sign(dac);
  float s7 = Sign(c.p7);
  float x = std::fabs(dac) * c.p6 / std::fabs(c.p7);
  float b = sD * c.p1 + x * c.p2 / c.p6;
  // Saturation applies only above the onset and only when the onset lies below full scale, which
  // keeps p6 - p5 positive as a divisor.
  if (c.p5 < x && c.p5 < c.p6) {
    float u = (x - c.p5) / (c.p6 - c.p5);
    b = b + (u * c.p4 + c.p3) * u * u;
  }
  float f = s7 * sD * b;
  if (!std::isfinite(f)) return false;
  *field = f;
  return true;
}

bool SettingFromField(const Curve& c, float field, float* current, int32_t* dac) {
  *current = 0.0f;
  *dac = 0;
  if (!CurveIsUsable(c) || !std::isfinite(field)) return false;
  float s7 = Sign(c.p7);
  float g = field - s7 * c.p1;  // what the DAC's sign and size must give
  float sG = Sign(g);
  float a = std::fabs(g);
  float x = a * c.p6 / c.p2;
  // With the default curve (p5 = 1000, p6 = 1) x never passes the onset condition, so the result
  // stays linear.
  if (c.p5 < x && c.p5 < c.p6) {
    for (int step = 0; step < kNewtonSteps; ++step) {
      float u = (x - c.p5) / (c.p6 - c.p5);
      float gain = c.p2 / c.p6;
      float r = a - (c.p4 * u * u * u + c.p3 * u * u + gain * x);
      if (r < kResidual || !std::isfinite(r)) break;  // a negative residual stops too
      x = x + r / ((3.0f * c.p4 * u + 2.0f * c.p3) * u / (c.p6 - c.p5) + gain);
    }
  }
  float amps = sG * s7 * x;
  float q = std::fabs(c.p7) * amps / c.p6;
  if (!std::isfinite(q)) return false;
  // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
  float rounded = q > 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f);
  // 2^31 is the first float outside int32_t.
  if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return false;
  *current = amps;
  *dac = static_cast<int32_t>(rounded);
  return true;
}

bool SizeCode(float value, float scale, float tolerance, int32_t* code) {
  *code = 0;
  // A length of 0.5 at scale 1000 gives trunc(500 + tolerance); the double keeps the product exact
  // enough for the int32_t range check.
  double v = std::trunc(static_cast<double>(value) * scale + tolerance);
  if (!(v >= INT32_MIN && v <= INT32_MAX)) return false;
  *code = static_cast<int32_t>(v);
  return true;
}

}  // namespace calibration
