// Field-setting conversion of the calibration files, single precision.
//
// Swap point: the keyword editor and the framework share one conversion and
// one matching rule, parameterised by tolerance and label comparison. This
// is the framework's copy until the deck library's shared one is in place;
// nothing else in the framework converts, so replacing this file (or making
// it forward to the shared code) is the whole change.
#pragma once
#include <cstdint>

namespace calibration {

// p1 field offset, p2 full-scale field, p3 and p4 saturation coefficients,
// p5 saturation onset, p6 full-scale current, p7 full-scale DAC (its sign is
// the supply's polarity).
struct Curve {
  float p1 = 0.0f, p2 = 1.0f, p3 = 0.0f, p4 = 0.0f, p5 = 1000.0f, p6 = 1.0f, p7 = 1000.0f;
};

// The default curve: D gives D/1000 kG, no saturation.
inline Curve DefaultCurve() { return Curve(); }

// Finite values and p2, p6, p7 non-zero (they are divisors).
bool CurveIsUsable(const Curve& curve);

// Field (kG) from a DAC value. False, with 0, for an unusable curve or a
// result that is not finite.
bool FieldFromSetting(const Curve& curve, float dac, float* field);

// Current (A) and DAC value for a field, the exact inverse of
// FieldFromSetting: the offset p1 goes with the supply's polarity alone, so
// it is taken off before the sign of the rest is decided. Saturation is
// solved by at most 100 Newton steps. False, with both outputs 0, for an
// unusable curve or a DAC value that is not finite or does not fit 32 bits:
// no undefined setting ever reaches a power supply.
bool SettingFromField(const Curve& curve, float field, float* current, int32_t* dac);

// The generic-record code of a length (scale 1000) or aperture (scale 10):
// trunc(value * scale + tolerance). False when it is no 32-bit integer.
bool SizeCode(float value, float scale, float tolerance, int32_t* code);

}  // namespace calibration
