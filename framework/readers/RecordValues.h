// What a word of a record file means where it becomes a kind or a size. A
// hostile file may hold anything: a value that is no number, infinite or
// beyond any code is no code at all (never the code 0, which has a meaning
// of its own), and a size is a number from 0 up to what a beam line holds.
#pragma once
#include <cmath>
#include <cstdint>

#include "DisplayFormat.h"
#include "ResFormat.h"

constexpr int32_t kNoCode = kInvalidInteger;

// The integer part (toward zero) of a code word, or kNoCode.
inline int32_t RecordCode(float value) {
  return std::isfinite(value) && std::fabs(value) < 1.0e9f ? static_cast<int32_t>(value) : kNoCode;
}

// A beam size, a half-width, an aperture: finite, not negative, and below
// the magnitudes no beam line reaches.
inline bool IsRecordSize(float value) {
  return std::isfinite(value) && value >= 0.0f && value < static_cast<float>(kLargestShownValue);
}

// A size for the display formats (a beam size, an emittance, a beta): one
// that is no size (negative, huge, no number) as the value they show as
// invalid.
inline double ShownSize(float value) { return IsRecordSize(value) ? Printable(value) : kInvalidValue; }

// A correlation for the display formats: beyond -1 to 1 it describes no
// beam and shows as invalid.
inline double ShownCorrelation(float value) {
  return std::isfinite(value) && std::fabs(value) <= 1.0f ? Printable(value) : kInvalidValue;
}
