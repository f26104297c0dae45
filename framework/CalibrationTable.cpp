/*
 * Loads calibration records from a text file, one per line, and answers lookups by record index:
 * matching an element by label word or, for a generic record, by length and aperture codes, and
 * converting fields to DAC settings and back through the record's curve. The constructor parses
 * every line and appends one extra record with the generic name and the default curve. That record
 * lies outside recordCount, so MatchesRecord never considers it, while GetRecord and the
 * conversions accept its index. A record failing a check is kept but marked invalid, and every
 * lookup on it gives 0 or false.
 */
#include "CalibrationTable.h"

#include <cstring>

#include "FieldScanner.h"
#include "StringTable.h"

namespace {
constexpr int32_t kRecordFormat = 6239;
constexpr int32_t kGenericLabel = 6240;
constexpr int32_t kBlankLabel = 6256;
constexpr size_t kLabelWordLength = 9;  // how much of a label word is compared
constexpr size_t kFieldLength = 4;

// Copies up to four characters; false when text is longer.
bool CopyField(const std::string& text, char (&out)[5]) {
  // At most four characters are copied so out stays terminated; longer text is cut and reported
  // false, which marks its record invalid.
  size_t n = text.size() < kFieldLength ? text.size() : kFieldLength;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return text.size() <= kFieldLength;
}

// Two labels match when their first words agree in the first nine characters.
std::string LabelWord(const std::string& label) {
  std::string word = FirstWord(label);
  if (word.size() > kLabelWordLength) word.resize(kLabelWordLength);
  return word;
}
}  // namespace

CalibrationTable::CalibrationTable(const std::string& path) : TextFileBuffer(path) {
  recordCount = CountLines();
  // A count of zero or less leaves records empty, so GetRecord returns null for every index.
  if (recordCount <= 0) return;
  records.resize(static_cast<size_t>(recordCount) + 1);
  char line[kLineBuffer];
  for (int32_t i = 0; i < recordCount; ++i) {
    NextLine(line);
    records[static_cast<size_t>(i)] = ParseRecord(line);
  }
  Record& end = records.back();
  CopyField(ResText(kGenericLabel), end.recordName);
  end.label[0] = '\0';
  end.curve = calibration::DefaultCurve();
  end.valid = true;
}

CalibrationTable::Record CalibrationTable::ParseRecord(const char* line) {
  Record r;
  std::vector<ScannedField> f;
  int n = ScanFields(line, ResText(kRecordFormat), &f, true);
  // A line needs all 11 fields; with fewer, the name, label and codes present are still filled,
  // but the curve stays at its default and the record is invalid.
  bool ok = n == 11;
  if (n >= 1) ok = CopyField(f[0].text, r.recordName) && ok;
  // The label field is four blanks with the word copied over them.
  CopyField(ResText(kBlankLabel), r.label);
  if (n >= 2) {
    char word[5];
    ok = CopyField(f[1].text, word) && ok;
    // The word goes over the blanks without its terminator, so a two-letter word leaves two blanks
    // after it.
    std::memcpy(r.label, word, std::strlen(word));
  }
  if (n >= 3) r.lengthCode = static_cast<int32_t>(f[2].value);
  if (n >= 4) r.apertureCode = static_cast<int32_t>(f[3].value);
  if (ok) {
    float* p[] = {&r.curve.p1, &r.curve.p2, &r.curve.p3, &r.curve.p4, &r.curve.p5, &r.curve.p6, &r.curve.p7};
    for (int k = 0; k < 7; ++k) *p[k] = static_cast<float>(f[static_cast<size_t>(4 + k)].value);
    ok = calibration::CurveIsUsable(r.curve);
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
  std::string elementWord = LabelWord(label);
  // An equal, non-empty first word matches outright; otherwise only a record whose label is
  // exactly the generic text can match, and then by size.
  if (!elementWord.empty() && elementWord == LabelWord(r.label)) return 1;
  if (std::strcmp(r.label, ResText(kGenericLabel)) != 0) return 0;
  int32_t lengthCode = 0, apertureCode = 0;
  // Lengths use scale 1000 and apertures scale 10; a size that gives no 32-bit code matches
  // nothing.
  if (!calibration::SizeCode(length, 1000.0f, kTolerance, &lengthCode)) return 0;
  if (!calibration::SizeCode(aperture, 10.0f, kTolerance, &apertureCode)) return 0;
  return lengthCode == r.lengthCode && apertureCode == r.apertureCode ? 1 : 0;
}

// The outputs are zeroed first, so a bad index or invalid record leaves 0 in both.
bool CalibrationTable::FieldToDac(float field, int32_t index, int32_t* dac, float* current) const {
  *dac = 0;
  *current = 0.0f;
  const Record* r = GetRecord(index);
  if (!r || !r->valid) return false;
  return calibration::SettingFromField(r->curve, field, current, dac);
}

bool CalibrationTable::DacToField(int32_t dac, int32_t index, float* field) const {
  *field = 0.0f;
  const Record* r = GetRecord(index);
  if (!r || !r->valid) return false;
  return calibration::FieldFromSetting(r->curve, static_cast<float>(dac), field);
}
