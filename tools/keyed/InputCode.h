// The keyword editor's answer parsing: keywords, input codes
// I1[:I2][,I3];ENTRIES, their entries, integer fields, and the listing line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Deck.h"

namespace keyed {

// The letters a to z of the answer as capitals.
std::string UppercaseKeyword(const std::string& answer);

// An integer from the text up to its last non-blank character, blanks inside
// counting as nothing; an all-blank text gives 0. False when it is no integer.
bool ReadIntegerField(const std::string& text, int32_t* value);

enum class InputCodeStatus { Ok, IncorrectRange, WrongFormat };

struct InputCode {
  int32_t i1 = 0;
  int32_t i2 = 0;
  int32_t i3 = 0;
  bool hasRange = false;     // ":" given
  bool hasPosition = false;  // "," given
  std::string entries;       // the text after the semicolon
};

// Reads the code part of an answer; the semicolon must stand within the
// first width characters. Each of I1, I2, I3 is an integer of at most 3
// digits (I2 = I1 without ":", I3 = 0 without ",").
InputCodeStatus ParseInputCode(const std::string& answer, size_t width, InputCode* code);

// The range checks against the listing: 1 <= I1 <= I2 <= lines, 0 <= I3 <= editable.
InputCodeStatus CheckInputCodeRange(const InputCode& code, size_t lines, size_t editable);

// Up to 10 values separated by single blanks, ending at the first pair of
// blanks; an empty entry gives one value 0. False when a value cannot be read.
bool ParseEntries(const std::string& text, std::vector<float>* values);

// One listing line: "#", the line number in 4 columns, the keyword as typed,
// the label, then the shown values in value form, each followed by a blank.
std::string FormatListingLine(const deck::Card& card, size_t lineNumber,
                              const std::string& keywordAnswer, size_t shownValues);

}  // namespace keyed
