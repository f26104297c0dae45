#include "CalibrationRecord.h"

#include <cmath>

#include "CharacterSet.h"
#include "NumberScanner.h"

namespace deck {

CalibrationRecord DefaultCalibrationRecord() {
  CalibrationRecord record;
  record.name = "%%%%";
  record.label = "    ";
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

float CurrentToDac(const CalibrationRecord& r, float current) { return current * r.p7 / r.p6; }

void FieldToExcitation(const CalibrationRecord& r, float field, float* current, int32_t* dac) {
  // The forward rule is F = s7*p1 + s7*sD*L(x) with L(x) >= 0 the linear and
  // saturation part, so L(x) = |F - s7*p1| and sD = s7 * sign(F - s7*p1).
  float s7 = Sign(r.p7);
  float g0 = field - s7 * r.p1;
  float sG = Sign(g0);
  float a = std::fabs(g0);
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
  float sD = s7 * sG;
  // The current that gives this DAC value through D = I * p7 / p6.
  *current = sG * x;
  float q = sD * x * std::fabs(r.p7) / r.p6;
  float rounded = q > 0.0f ? q + 0.5f : q - 0.5f;
  *dac = TruncToInt(rounded);
}

}  // namespace deck
