#include "CalibrationTable.h"

#include <cmath>

#include "FieldScanner.h"
#include "NumberScanner.h"
#include "StringTable.h"

namespace {
constexpr int32_t kRecordFormat = 6239;
constexpr int32_t kGenericLabel = 6240;
constexpr int32_t kBlankLabel = 6256;
constexpr size_t kFieldLength = 4;
// The largest float below 2^31: a DAC value must stay under it.
constexpr float kLargestDac = 2147483520.0f;

bool IsFinite(const deck::CalibrationRecord& r) {
  for (float v : {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6, r.p7})
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

const deck::CalibrationMatchRule CalibrationTable::kMatchRule = {kTolerance, deck::LabelCompare::FirstWord};

CalibrationTable::CalibrationTable(const std::string& path) : TextFileBuffer(path) {
  recordCount = CountLines();
  if (recordCount <= 0) return;
  records.resize(static_cast<size_t>(recordCount) + 1);
  char line[kLineBuffer];
  for (int32_t i = 0; i < recordCount; ++i) {
    NextLine(line);
    records[static_cast<size_t>(i)] = ParseRecord(line);
  }
  Record& end = records.back();
  static_cast<deck::CalibrationRecord&>(end) = deck::DefaultCalibrationRecord();
  end.name = ResText(kGenericLabel);
  end.label.clear();
  end.valid = true;
}

CalibrationTable::Record CalibrationTable::ParseRecord(const char* line) {
  Record r;
  std::vector<ScannedField> f;
  int n = ScanFields(line, ResText(kRecordFormat), &f, true);
  bool ok = n == 11;
  if (n >= 1) {
    r.name = f[0].text.substr(0, kFieldLength);
    ok = ok && f[0].text.size() <= kFieldLength;
  }
  // Four blanks with the word copied over them.
  r.label = ResText(kBlankLabel);
  if (n >= 2) {
    std::string word = f[1].text.substr(0, kFieldLength);
    r.label.replace(0, word.size(), word);
    ok = ok && f[1].text.size() <= kFieldLength;
  }
  // A code beyond 32 bits makes the record unreadable rather than a made-up code.
  if (n >= 3) ok = numbers::ToInt32(f[2].value, &r.lengthCode) && ok;
  if (n >= 4) ok = numbers::ToInt32(f[3].value, &r.apertureCode) && ok;
  if (ok) {
    float* p[] = {&r.p1, &r.p2, &r.p3, &r.p4, &r.p5, &r.p6, &r.p7};
    for (int k = 0; k < 7; ++k) *p[k] = static_cast<float>(f[static_cast<size_t>(4 + k)].value);
    ok = IsFinite(r) && r.p2 != 0.0f && r.p6 != 0.0f && r.p7 != 0.0f;
  }
  r.valid = ok;
  return r;
}

const CalibrationTable::Record* CalibrationTable::GetRecord(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(index)];
}

int32_t CalibrationTable::MatchesRecord(int32_t index, const std::string& label, float length,
                                        float aperture) const {
  if (index < 0 || index >= recordCount) return 0;
  const Record& r = records[static_cast<size_t>(index)];
  if (!r.valid) return 0;
  // A size that is no number or gives no 32-bit code matches no generic record.
  bool sizes = std::fabs(length * 1000.0f + kTolerance) < kLargestDac &&
               std::fabs(aperture * 10.0f + kTolerance) < kLargestDac;
  if (!sizes && r.IsGeneric()) return 0;
  return deck::MatchesRecord(r, label, sizes ? length : 0.0f, sizes ? aperture : 0.0f, kMatchRule) ? 1 : 0;
}

bool CalibrationTable::FieldToDac(float field, int32_t index, int32_t* dac, float* current) const {
  *dac = 0;
  *current = 0.0f;
  const Record* r = GetRecord(index);
  if (!r || !r->valid || !std::isfinite(field)) return false;
  float amps = 0.0f;
  int32_t value = 0;
  deck::FieldToExcitation(*r, field, &amps, &value);
  if (!std::isfinite(amps) || !(std::fabs(amps) * std::fabs(r->p7) / std::fabs(r->p6) < kLargestDac)) return false;
  *dac = value;
  *current = amps;
  return true;
}

bool CalibrationTable::DacToField(int32_t dac, int32_t index, float* field) const {
  *field = 0.0f;
  const Record* r = GetRecord(index);
  if (!r || !r->valid) return false;
  float f = deck::ExcitationToField(*r, static_cast<float>(dac));
  if (!std::isfinite(f)) return false;
  *field = f;
  return true;
}
