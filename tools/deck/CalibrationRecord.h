// Calibration records of QUADS.CAL and BENDS.CAL and the conversions between
// a magnet's field (kG) and its power-supply setting (DAC value or current),
// in single precision. Shared by the keyword editor and the framework, which
// differ only in the match tolerance and in how labels are compared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace deck {

struct CalibrationRecord {
  std::string name;          // record name, 4 characters; read, never used
  std::string label;         // element label, 4 characters blank-padded, or "%%%%"
  int32_t lengthCode = 0;    // element length in millimetres (generic records)
  int32_t apertureCode = 0;  // half-aperture in tenths of the deck's unit
  float p1 = 0.0f;  // field offset: field at zero excitation
  float p2 = 1.0f;  // full-scale field: linear field at the full-scale current
  float p3 = 0.0f;  // saturation coefficient of u squared
  float p4 = 0.0f;  // saturation coefficient of u cubed
  float p5 = 1000.0f;  // saturation onset: current above which saturation applies
  float p6 = 1.0f;     // full-scale current (A)
  float p7 = 1000.0f;  // full-scale DAC value; its sign is the supply's polarity
  // A record of a file covers the DAC values up to its full scale, |p7|;
  // the default record, which only turns gauss into kG, any 32-bit value.
  bool bounded = true;

  bool IsGeneric() const { return label == "%%%%"; }
};

// The record used when none matches: a DAC value D gives D/1000 kG, a current I gives I kG.
CalibrationRecord DefaultCalibrationRecord();

// What a checked conversion gave.
enum class Conversion {
  Done,
  NotANumber,    // the value to convert is not finite
  OutsideRange,  // a DAC value beyond LargestDac (an infinite one too)
  BeyondCurve,   // no setting up to LargestDac gives the field
};

// The largest DAC magnitude the record covers: |p7|, or for the default
// record the largest float below 2^31.
float LargestDac(const CalibrationRecord& record);

// The fields the settings up to LargestDac give, lowest to highest (kG).
void FieldReach(const CalibrationRecord& record, float* lowest, float* highest);

// Reads one fixed-column line: column 1 blank, 2-5 record name, 8-11 label,
// 14-17 length code, 20-23 aperture code, then p1 to p7 in seven 7-column
// fields from column 24 (one implied decimal place when a field has no
// point). Blanks inside a numeric field count as nothing. False when a field
// is not a number, the label is blank, or p2, p6 or p7 is 0 (such a record
// would divide by zero or match every unlabelled element).
bool ParseCalibrationLine(const std::string& line, CalibrationRecord* record);

enum class LabelCompare {
  FixedField,  // the two labels as 4-character fields with trailing blanks
  FirstWord,   // their first blank-free words; a label without a word matches nothing
};

struct CalibrationMatchRule {
  float tolerance;         // 0.001 in the keyword editor, 0.01 in the framework
  LabelCompare compare;
};

// trunc(length * 1000 + e) and trunc(aperture * 10 + e), in single precision.
int32_t LengthCode(float length, float tolerance);
int32_t ApertureCode(float aperture, float tolerance);

// True when the record belongs to the element: same label, or a generic
// record whose codes equal the element's.
bool MatchesRecord(const CalibrationRecord& record, const std::string& label, float length,
                   float aperture, const CalibrationMatchRule& rule);

// Index of the first matching record in file order; records.size() when none matches.
size_t FindCalibrationRecord(const std::vector<CalibrationRecord>& records,
                             const std::string& label, float length, float aperture,
                             const CalibrationMatchRule& rule);

// Field from a DAC value D (a current I is passed as D = I * p7 / p6): the
// record's formula, whatever D.
float ExcitationToField(const CalibrationRecord& record, float dac);
// The same for a DAC value the record covers: Done with *field, else 0.
Conversion FieldFromSetting(const CalibrationRecord& record, float dac, float* field);

// DAC value for a current: I * p7 / p6.
float CurrentToDac(const CalibrationRecord& record, float current);

// Setting for a field: the current and the DAC value (rounded half away
// from zero). Derived from ExcitationToField, so converting the setting back
// gives the field again for every sign of field, p1 and p7. Of several
// settings that give the field (a curve that turns back), the smallest.
// BeyondCurve when no setting up to LargestDac gives the field, NotANumber
// for a field that is no number; both with zero outputs.
Conversion FieldToExcitation(const CalibrationRecord& record, float field, float* current,
                             int32_t* dac);

}  // namespace deck
