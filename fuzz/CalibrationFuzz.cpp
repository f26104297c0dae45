// The fixed-column calibration lines of QUADS.CAL and BENDS.CAL, and the
// conversions on every record that parses, with element values taken from
// the input's first line so that matching and conversions see odd values too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CalibrationRecord.h"
#include "NumberScanner.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = textfile::SplitLines(textfile::FromWindowsText(bytes));
  std::vector<deck::CalibrationRecord> records;
  for (const auto& line : lines) {
    deck::CalibrationRecord record;
    if (deck::ParseCalibrationLine(line, &record)) records.push_back(record);
  }
  // Element values: numbers of the first line (length, aperture, field, DAC, current).
  float values[5] = {0.3f, 4.0f, 1.0f, 1000.0f, 10.0f};
  if (!lines.empty()) {
    size_t at = 0, n = 0;
    const std::string& first = lines[0];
    while (n < 5 && at < first.size()) {
      size_t end = first.find(' ', at);
      if (end == std::string::npos) end = first.size();
      double v = 0;
      if (end > at && numbers::ParseNumber(first.substr(at, end - at), &v)) values[n++] = static_cast<float>(v);
      at = end + 1;
    }
  }
  for (float tolerance : {0.001f, 0.01f}) {
    deck::LengthCode(values[0], tolerance);
    deck::ApertureCode(values[1], tolerance);
    for (auto compare : {deck::LabelCompare::FixedField, deck::LabelCompare::FirstWord}) {
      deck::CalibrationMatchRule rule{tolerance, compare};
      for (const auto& record : records) {
        deck::FindCalibrationRecord(records, record.label, values[0], values[1], rule);
      }
      deck::FindCalibrationRecord(records, "Q1  ", values[0], values[1], rule);
    }
  }
  for (const auto& record : records) {
    deck::ExcitationToField(record, values[3]);
    deck::CurrentToDac(record, values[4]);
    float field = 0;
    const deck::Conversion back = deck::FieldFromSetting(record, values[3], &field);
    if (back == deck::Conversion::Done && !std::isfinite(field)) __builtin_trap();
    if (back != deck::Conversion::Done && field != 0.0f) __builtin_trap();
    float current = 0;
    int32_t dac = 0;
    // A setting is given only within the record's range, and it is one the
    // record turns back into a field.
    const deck::Conversion status = deck::FieldToExcitation(record, values[2], &current, &dac);
    if ((status == deck::Conversion::NotANumber) != !std::isfinite(values[2])) __builtin_trap();
    if (status != deck::Conversion::Done && (dac != 0 || current != 0.0f)) __builtin_trap();
    if (status == deck::Conversion::Done &&
        (std::fabs(static_cast<float>(dac)) > deck::LargestDac(record) ||
         deck::FieldFromSetting(record, static_cast<float>(dac), &field) != deck::Conversion::Done))
      __builtin_trap();
    float lowest = 0, highest = 0;
    deck::FieldReach(record, &lowest, &highest);
    if (!(lowest <= highest)) __builtin_trap();
  }
  return 0;
}
