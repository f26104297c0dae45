// The framework's reader of one calibration file (QUADS.CAL or BENDS.CAL):
// one record per line, read as blank-separated words, then an end record
// with the default conversion for elements that match no record. Matching
// and conversion are the deck library's, with the framework's rule (first
// words of the labels, tolerance 0.01).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CalibrationRecord.h"
#include "TextFileBuffer.h"

class CalibrationTable : public TextFileBuffer {
public:
  static constexpr float kTolerance = 0.01f;
  static const deck::CalibrationMatchRule kMatchRule;

  struct Record : deck::CalibrationRecord {
    // False for a line that is not a whole record: missing or non-numeric
    // fields, a name or label longer than four characters, or a zero
    // divisor (p2, p6, p7). Such a record never matches and never converts.
    bool valid = false;
  };

  explicit CalibrationTable(const std::string& path);

  // Lines of the file, which is the number of records without the end record.
  int32_t RecordCount() const { return recordCount; }

  // 1 when record index belongs to the element: the first words of the two
  // labels are equal, or the record is generic ("%%%%") and carries the
  // element's length and aperture codes. 0 otherwise, and for an index that
  // is no record of the file.
  int32_t MatchesRecord(int32_t index, const std::string& label, float length, float aperture) const;

  // Conversions with record index, 0 to RecordCount() (the end record).
  // False, with zero outputs, for an index out of range, an invalid record,
  // a table without records, a field that is no number or that no setting
  // within the record's range gives (*why BeyondCurve: past the curve's
  // top or past its full scale), or a DAC value beyond the record's full
  // scale (*why OutsideRange): no made-up setting reaches a power supply,
  // and no made-up field the deck. The end record takes any 32-bit value.
  bool FieldToDac(float field, int32_t index, int32_t* dac, float* current,
                  deck::Conversion* why = nullptr) const;
  bool DacToField(int32_t dac, int32_t index, float* field, deck::Conversion* why = nullptr) const;

  // The DAC values record index covers: -LargestDac to LargestDac; 0 for
  // an index that is no valid record.
  int32_t LargestDac(int32_t index) const;

  // Record index (0 to RecordCount()), or null.
  const Record* GetRecord(int32_t index) const;

private:
  static Record ParseRecord(const char* line);

  std::vector<Record> records;  // count + 1, or none without lines
  int32_t recordCount = 0;
};
