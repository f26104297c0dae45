#include "CalibrationRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CharacterSet.h"
#include "NumberScanner.h"

namespace deck {

CalibrationRecord DefaultCalibrationRecord() {
  CalibrationRecord record;
  record.name = "%%%%";
  record.label = "    ";
  record.bounded = false;
  return record;
}

namespace {

std::string Columns(const std::string& line, size_t first, size_t width) {
  std::string padded = PadRight(line, first - 1 + width);
  return padded.substr(first - 1, width);
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

bool ReadIntegerColumns(const std::string& text, int32_t* value) {
  return numbers::ParseIntegerField(text, value);
}

bool ReadRealColumns(const std::string& text, float* value) {
  std::string number = WithoutBlanks(text);
  if (number.empty()) {
    *value = 0.0f;
    return true;
  }
  double v = 0;
  if (!numbers::ParseNumber(number, &v)) return false;
  if (number.find('.') == std::string::npos) v /= 10.0;  // one implied decimal place
  *value = static_cast<float>(v);
  return std::isfinite(*value);
}

int32_t TruncToInt(float v) {
  if (!(std::fabs(v) < 2147483520.0f)) return v < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(v);
}

std::string FirstWord(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = text.find(' ', b);
  std::string word = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
  return word.substr(0, 9);
}

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The largest float below 2^31: a DAC value must stay under it.
constexpr float kLargestFloatDac = 2147483520.0f;
// The residual at which the Newton steps stop (kG).
constexpr double kNewtonResidual = 0.0001;

}  // namespace

bool ParseCalibrationLine(const std::string& line, CalibrationRecord* record) {
  CalibrationRecord r;
  r.name = Columns(line, 2, 4);
  r.label = Columns(line, 8, 4);
  if (r.label == "    ") return false;
  if (!ReadIntegerColumns(Columns(line, 14, 4), &r.lengthCode)) return false;
  if (!ReadIntegerColumns(Columns(line, 20, 4), &r.apertureCode)) return false;
  float* p[] = {&r.p1, &r.p2, &r.p3, &r.p4, &r.p5, &r.p6, &r.p7};
  for (int i = 0; i < 7; ++i) {
    if (!ReadRealColumns(Columns(line, 24 + 7 * i, 7), p[i])) return false;
  }
  if (r.p2 == 0.0f || r.p6 == 0.0f || r.p7 == 0.0f) return false;
  *record = r;
  return true;
}

int32_t LengthCode(float length, float tolerance) {
  return TruncToInt(length * 1000.0f + tolerance);
}

int32_t ApertureCode(float aperture, float tolerance) {
  return TruncToInt(aperture * 10.0f + tolerance);
}

bool MatchesRecord(const CalibrationRecord& record, const std::string& label, float length,
                   float aperture, const CalibrationMatchRule& rule) {
  if (rule.compare == LabelCompare::FixedField) {
    bool blank = record.label.find_first_not_of(' ') == std::string::npos;
    if (!blank && PadRight(record.label, 4) == PadRight(label, 4)) return true;
  } else {
    std::string word = FirstWord(label);
    if (!word.empty() && word == FirstWord(record.label)) return true;
  }
  return record.IsGeneric() && record.lengthCode == LengthCode(length, rule.tolerance) &&
         record.apertureCode == ApertureCode(aperture, rule.tolerance);
}

size_t FindCalibrationRecord(const std::vector<CalibrationRecord>& records,
                             const std::string& label, float length, float aperture,
                             const CalibrationMatchRule& rule) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (MatchesRecord(records[i], label, length, aperture, rule)) return i;
  }
  return records.size();
}

float LargestDac(const CalibrationRecord& r) {
  const float full = std::fabs(r.p7);
  return r.bounded && full < kLargestFloatDac ? full : kLargestFloatDac;
}

float ExcitationToField(const CalibrationRecord& r, float dac) {
  float sD = Sign(dac);
  float s7 = Sign(r.p7);
  float x = std::fabs(dac) * r.p6 / std::fabs(r.p7);
  float b = sD * r.p1 + x * r.p2 / r.p6;
  if (r.p5 < x && r.p5 < r.p6) {
    float u = (x - r.p5) / (r.p6 - r.p5);
    b = b + (u * r.p4 + r.p3) * u * u;
  }
  return s7 * sD * b;
}

Conversion FieldFromSetting(const CalibrationRecord& r, float dac, float* field) {
  *field = 0.0f;
  if (std::isnan(dac)) return Conversion::NotANumber;
  if (!(std::fabs(dac) <= LargestDac(r))) return Conversion::OutsideRange;
  const float f = ExcitationToField(r, dac);
  if (!std::isfinite(f)) return Conversion::NotANumber;
  *field = f;
  return Conversion::Done;
}

float CurrentToDac(const CalibrationRecord& r, float current) { return current * r.p7 / r.p6; }

namespace {

// The field's part that follows the excitation current x, without the
// offset: the linear term and, above the onset, the saturation term. In
// double precision, for the search below.
double Excursion(const CalibrationRecord& r, double x) {
  double b = x * r.p2 / r.p6;
  if (r.p5 < x && r.p5 < r.p6) {
    const double u = (x - r.p5) / (r.p6 - r.p5);
    b += (u * r.p4 + r.p3) * u * u;
  }
  return b;
}

// The excitation currents covered, 0 to this (its sign is p6's), split where
// the excursion changes form (the onset) or may turn (where the saturation
// term's slope cancels the linear one): on each piece it is monotonic.
std::vector<double> MonotonicPieces(const CalibrationRecord& r) {
  const double xmax = static_cast<double>(LargestDac(r)) * r.p6 / std::fabs(r.p7);
  if (!std::isfinite(xmax) || xmax == 0.0) return {0.0};  // a record outside the format
  std::vector<double> ends = {0.0, xmax};
  auto add = [&](double x) {
    if (std::isfinite(x) && x / xmax > 0.0 && x / xmax < 1.0) ends.push_back(x);
  };
  if (r.p5 < r.p6) {
    add(r.p5);
    // d/du of the excursion: g (p6 - p5) + 2 p3 u + 3 p4 u^2.
    const double a = 3.0 * r.p4, b = 2.0 * r.p3, c = static_cast<double>(r.p2) / r.p6 * (r.p6 - r.p5);
    std::vector<double> turns;
    if (a == 0.0) {
      if (b != 0.0) turns.push_back(-c / b);
    } else if (b * b - 4.0 * a * c >= 0.0) {
      const double root = std::sqrt(b * b - 4.0 * a * c);
      turns.push_back((-b + root) / (2.0 * a));
      turns.push_back((-b - root) / (2.0 * a));
    }
    for (double u : turns)
      if (u > 0.0) add(r.p5 + u * (r.p6 - r.p5));
  }
  std::sort(ends.begin(), ends.end(), [xmax](double p, double q) { return p / xmax < q / xmax; });
  return ends;
}

struct Root {
  double x = 0.0;             // the excitation current
  double low = 0.0, high = 0.0;  // the piece it lies on
};

// The smallest excitation current covered whose excursion is a (a >= 0);
// false when none is.
bool FirstRoot(const CalibrationRecord& r, double a, Root* root) {
  const std::vector<double> ends = MonotonicPieces(r);
  for (size_t i = 0; i + 1 < ends.size(); ++i) {
    double lo = ends[i], hi = ends[i + 1];
    const double fLo = Excursion(r, lo), fHi = Excursion(r, hi);
    if (!std::isfinite(fLo) || !std::isfinite(fHi)) continue;  // a record outside any magnet's numbers
    // A field given to float precision at a piece's end still lies on it.
    const double slack = 4.0 * FLT_EPSILON * std::max({std::fabs(fLo), std::fabs(fHi), a});
    if (a < std::min(fLo, fHi) - slack || a > std::max(fLo, fHi) + slack) continue;
    root->low = std::min(lo, hi);
    root->high = std::max(lo, hi);
    const bool rising = fHi >= fLo;
    if (rising ? a <= fLo : a >= fLo) {
      root->x = lo;
      return true;
    }
    if (rising ? a >= fHi : a <= fHi) {
      root->x = hi;
      return true;
    }
    for (int step = 0; step < 200; ++step) {
      const double mid = 0.5 * (lo + hi);
      if (mid == lo || mid == hi) break;
      if ((Excursion(r, mid) < a) == rising) lo = mid;
      else hi = mid;
    }
    root->x = 0.5 * (lo + hi);
    return true;
  }
  return false;
}

}  // namespace

void FieldReach(const CalibrationRecord& r, float* lowest, float* highest) {
  double most = 0.0;
  for (double x : MonotonicPieces(r)) most = std::max(most, Excursion(r, x));
  const double offset = Sign(r.p7) * static_cast<double>(r.p1);
  *lowest = static_cast<float>(offset - most);
  *highest = static_cast<float>(offset + most);
}

Conversion FieldToExcitation(const CalibrationRecord& r, float field, float* current, int32_t* dac) {
  *current = 0.0f;
  *dac = 0;
  if (!std::isfinite(field)) return Conversion::NotANumber;
  // The forward rule is F = s7*p1 + s7*sD*L(x) with L(x) >= 0 the linear and
  // saturation part, so L(x) = |F - s7*p1| and sD = s7 * sign(F - s7*p1).
  float s7 = Sign(r.p7);
  float g0 = field - s7 * r.p1;
  float sG = Sign(g0);
  float a = std::fabs(g0);
  Root root;
  if (!std::isfinite(a) || !FirstRoot(r, a, &root)) return Conversion::BeyondCurve;

  // Newton steps from the linear estimate, in single precision. They are
  // taken where they end on the smallest setting's piece close to the field;
  // where they diverge (a field near or past the curve's top), overshoot (a
  // curve rising faster than linear) or end on a later branch, the search's
  // setting is.
  float g = r.p2 / r.p6;
  float x = a * r.p6 / r.p2;
  if (r.p5 < x && r.p5 < r.p6) {
    for (int step = 0; step < 100; ++step) {
      float u = (x - r.p5) / (r.p6 - r.p5);
      float residual = a - (r.p4 * u * u * u + r.p3 * u * u + g * x);
      if (residual < 0.0001f) break;
      x = x + residual / ((3.0f * r.p4 * u + 2.0f * r.p3) * u / (r.p6 - r.p5) + g);
    }
  }
  const double slack = 4.0 * FLT_EPSILON * std::max(std::fabs(root.low), std::fabs(root.high));
  const bool newtonHolds = std::isfinite(x) && x >= root.low - slack && x <= root.high + slack &&
                           std::fabs(a - Excursion(r, x)) < kNewtonResidual;
  if (!newtonHolds) x = static_cast<float>(root.x);

  float sD = s7 * sG;
  // The current that gives this DAC value through D = I * p7 / p6.
  *current = sG * x;
  float q = sD * x * std::fabs(r.p7) / r.p6;
  float rounded = q > 0.0f ? q + 0.5f : q - 0.5f;
  // The last float step of the search stays within the record's range.
  const float largest = std::trunc(LargestDac(r));
  if (std::trunc(std::fabs(rounded)) > largest) rounded = std::copysign(largest, rounded);
  const int32_t setting = TruncToInt(rounded);
  if (!std::isfinite(*current) || !std::isfinite(ExcitationToField(r, static_cast<float>(setting)))) {
    *current = 0.0f;  // a record outside any magnet's numbers
    return Conversion::BeyondCurve;
  }
  *dac = setting;
  return Conversion::Done;
}

}  // namespace deck
