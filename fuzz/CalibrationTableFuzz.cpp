// The framework's calibration table on a fuzzed QUADS.CAL: every record is
// matched and converted both ways.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CalibrationTable.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  // The input becomes the QUADS.CAL file the table reads from its path, so the table's own file
  // parsing sees the fuzzed bytes whole.
  scratch.Write("QUADS.CAL", data, size);
  CalibrationTable table(scratch.PathOf("QUADS.CAL"));
  int32_t count = table.RecordCount();
  // Indices run from -1 to two past the count, so lookups and conversions also meet indices
  // outside the records; where no record is given, the label Q1, length 0.3 and aperture 4.0 are
  // used.
  for (int32_t i = -1; i <= count + 1; ++i) {
    const CalibrationTable::Record* record = table.GetRecord(i);
    std::string label = record ? record->label : std::string("Q1  ");
    // The stored codes are divided by 1000 and 10, so the match is tried with values derived from
    // the record itself.
    float length = record ? static_cast<float>(record->lengthCode) / 1000.0f : 0.3f;
    float aperture = record ? static_cast<float>(record->apertureCode) / 10.0f : 4.0f;
    table.MatchesRecord(i, label, length, aperture);
    for (float field : {0.0f, 1.0f, -2.5f, 1e6f, -1e30f}) {
      int32_t dac = 0;
      float current = 0;
      table.FieldToDac(field, i, &dac, &current);
    }
    // DAC values include both int32 extremes, so the conversion meets the largest magnitudes of
    // either sign.
    for (int32_t dac : {0, 1000, -32768, 2147483647, -2147483647 - 1}) {
      float field = 0;
      table.DacToField(dac, i, &field);
    }
  }
  return 0;
}
