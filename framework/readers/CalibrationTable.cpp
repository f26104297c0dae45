/*
 * Reads a calibration file line by line into records, checking each against a string-table format,
 * and appends an end record holding the default conversion. Callers address records by index:
 * MatchesRecord tests only the file's own records, while GetRecord, the conversions and LargestDac
 * also reach the end record. A record marked invalid never matches and never converts. The actual
 * matching and conversion are handed to the deck library with this table's match rule.
 */
#include "CalibrationTable.h"

#include <cmath>

#include "FieldScanner.h"
#include "NumberScanner.h"
#include "StringTable.h"

namespace {
// String-table ids of the line format, the end record's name and the four-blank label.
constexpr int32_t kRecordFormat = 6239;
constexpr int32_t kGenericLabel = 6240;
constexpr int32_t kBlankLabel = 6256;
// Names and labels are cut to this length, and a longer one also makes the record invalid.
constexpr size_t kFieldLength = 4;
// The largest float below 2^31: no code beyond it is made.
constexpr float kLargestCode = 2147483520.0f;

// True only when all seven parameters are finite, so a NaN or an infinity in any of them makes the
// record invalid.
bool IsFinite(const deck::CalibrationRecord& r) {
  for (float v : {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6, r.p7})
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

const deck::CalibrationMatchRule CalibrationTable::kMatchRule = {kTolerance, deck::LabelCompare::FirstWord};

// CountLines comes before the lines are read. With no lines, records stays empty, so GetRecord
// gives null for every index and every conversion fails.
CalibrationTable::CalibrationTable(const std::string& path) : TextFileBuffer(path) {
  recordCount = CountLines();
  if (recordCount <= 0) return;
  // One slot beyond the lines, for the end record filled below.
  records.resize(static_cast<size_t>(recordCount) + 1);
  char line[kLineBuffer];
  for (int32_t i = 0; i < recordCount; ++i) {
    NextLine(line);
    records[static_cast<size_t>(i)] = ParseRecord(line);
  }
  Record& end = records.back();
  // Assigning through the base reference overwrites only the deck fields, so valid is set
  // separately afterwards.
  static_cast<deck::CalibrationRecord&>(end) = deck::DefaultCalibrationRecord();
  end.name = ResText(kGenericLabel);
  end.label.clear();
  end.valid = true;
}

// A record is valid only when the format made exactly 11 conversions and every later check passes.
// A short line still keeps whatever name and label it had, but it stays invalid.
CalibrationTable::Record CalibrationTable::ParseRecord(const char* line) {
  Record r;
  std::vector<ScannedField> f;
  int n = ScanFields(line, ResText(kRecordFormat), &f, true);
  // Every later check is ANDed into ok, so one failure cannot be undone by a later success.
  bool ok = n == 11;
  if (n >= 1) {
    r.name = f[0].text.substr(0, kFieldLength);
    ok = ok && f[0].text.size() <= kFieldLength;
  }
  // Four blanks with the word copied over them.
  r.label = ResText(kBlankLabel);
  if (n >= 2) {
    std::string word = f[1].text.substr(0, kFieldLength);
    // The word overwrites the start of the blank label, so "QA" becomes "QA" followed by two
    // blanks and the label keeps its four characters.
    r.label.replace(0, word.size(), word);
    ok = ok && f[1].text.size() <= kFieldLength;
  }
  // A code beyond 32 bits makes the record unreadable rather than a made-up code.
  if (n >= 3) ok = numbers::ToInt32(f[2].value, &r.lengthCode) && ok;
  if (n >= 4) ok = numbers::ToInt32(f[3].value, &r.apertureCode) && ok;
  if (ok) {
    float* p[] = {&r.p1, &r.p2, &r.p3, &r.p4, &r.p5, &r.p6, &r.p7};
    // Reached only when n is 11, so indices 4 to 10 exist in f.
    for (int k = 0; k < 7; ++k) *p[k] = static_cast<float>(f[static_cast<size_t>(4 + k)].value);
    // p2, p6 and p7 are the divisors of the conversions; a zero in any of them makes the record
    // invalid.
    ok = IsFinite(r) && r.p2 != 0.0f && r.p6 != 0.0f && r.p7 != 0.0f;
  }
  r.valid = ok;
  return r;
}

// The bound is records.size(), so the end record at index recordCount is reachable here.
const CalibrationTable::Record* CalibrationTable::GetRecord(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(index)];
}

int32_t CalibrationTable::MatchesRecord(int32_t index, const std::string& label, float length,
                                        float aperture) const {
  // The bound is recordCount, not records.size(), so the end record never matches.
  if (index < 0 || index >= recordCount) return 0;
  const Record& r = records[static_cast<size_t>(index)];
  if (!r.valid) return 0;
  // A size that is no number or gives no 32-bit code matches no generic record.
  bool sizes = std::fabs(length * 1000.0f + kTolerance) < kLargestCode &&
               std::fabs(aperture * 10.0f + kTolerance) < kLargestCode;
  if (!sizes && r.IsGeneric()) return 0;
  // With out-of-range sizes, only non-generic records get this far, and zeros are passed so that
  // only the labels can decide.
  return deck::MatchesRecord(r, label, sizes ? length : 0.0f, sizes ? aperture : 0.0f, kMatchRule) ? 1 : 0;
}

// The outputs are zeroed first, so every failure leaves zeros. A null or invalid record reports
// NotANumber.
bool CalibrationTable::FieldToDac(float field, int32_t index, int32_t* dac, float* current,
                                  deck::Conversion* why) const {
  *dac = 0;
  *current = 0.0f;
  const Record* r = GetRecord(index);
  deck::Conversion status = deck::Conversion::NotANumber;
  if (r && r->valid) status = deck::FieldToExcitation(*r, field, current, dac);
  if (why) *why = status;
  return status == deck::Conversion::Done;
}

bool CalibrationTable::DacToField(int32_t dac, int32_t index, float* field, deck::Conversion* why) const {
  *field = 0.0f;
  const Record* r = GetRecord(index);
  deck::Conversion status = deck::Conversion::NotANumber;
  if (r && r->valid) status = deck::FieldFromSetting(*r, static_cast<float>(dac), field);
  if (why) *why = status;
  return status == deck::Conversion::Done;
}

int32_t CalibrationTable::LargestDac(int32_t index) const {
  const Record* r = GetRecord(index);
  // The deck's value is truncated to int32_t, and 0 stands for no valid record.
  return r && r->valid ? static_cast<int32_t>(deck::LargestDac(*r)) : 0;
}
