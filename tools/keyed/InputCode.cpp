/*
 * Parses the keyword editor's typed answers and builds its listing lines. An input code is split
 * at its first semicolon, then its first comma and first colon, into up to three short integers
 * and the entry text. CheckInputCodeRange tests those integers against a listing, and ParseEntries
 * turns the entry text into floats. FormatListingLine shows a card's values from its second field
 * on, so listing position k is card field k+1, the same mapping the editor uses when it stores
 * entries.
 */
#include "InputCode.h"

#include <cmath>
#include <cstdio>

#include "CharacterSet.h"
#include "NumberScanner.h"
#include "ValueForm.h"

namespace keyed {

std::string UppercaseKeyword(const std::string& answer) {
  std::string out = answer;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool ReadIntegerField(const std::string& text, int32_t* value) {
  return numbers::ParseIntegerField(text, value);
}

namespace {
// Blanks anywhere are dropped before the length test, so " 1 2" reads as 12 and "1000" fails; an
// absent part, such as a missing position, is passed on as an empty string.
bool ReadCodeNumber(const std::string& text, int32_t* value) {
  std::string trimmed;
  for (char c : text) {
    if (c != ' ') trimmed += c;
  }
  if (trimmed.size() > 3) return false;
  return ReadIntegerField(trimmed, value);
}
}  // namespace

InputCodeStatus ParseInputCode(const std::string& answer, size_t width, InputCode* code) {
  *code = InputCode();
  size_t semicolon = answer.find(';');
  // A missing semicolon is reported as a range error, not a format error; CalibrationCommand turns
  // that case back into a format error.
  if (semicolon == std::string::npos || semicolon >= width) return InputCodeStatus::IncorrectRange;
  std::string part = answer.substr(0, semicolon);
  code->entries = answer.substr(semicolon + 1);
  std::string left = part, position;
  size_t comma = part.find(',');
  if (comma != std::string::npos) {
    code->hasPosition = true;
    left = part.substr(0, comma);
    position = part.substr(comma + 1);
  }
  // Example: "2:4,3;1.5 2" gives part "2:4,3", entries "1.5 2", position "3", then i1 2, i2 4, i3
  // 3; without a colon, first and second are the same text, so i2 equals i1.
  std::string first = left, second = left;
  size_t colon = left.find(':');
  if (colon != std::string::npos) {
    code->hasRange = true;
    first = left.substr(0, colon);
    second = left.substr(colon + 1);
  }
  if (!ReadCodeNumber(first, &code->i1) || !ReadCodeNumber(second, &code->i2) ||
      !ReadCodeNumber(position, &code->i3)) {
    return InputCodeStatus::WrongFormat;
  }
  return InputCodeStatus::Ok;
}

InputCodeStatus CheckInputCodeRange(const InputCode& code, size_t lines, size_t editable) {
  if (code.i1 < 1 || code.i2 > static_cast<int64_t>(lines) || code.i2 < code.i1 ||
      code.i3 > static_cast<int64_t>(editable) || code.i3 < 0) {
    return InputCodeStatus::IncorrectRange;
  }
  return InputCodeStatus::Ok;
}

bool ParseEntries(const std::string& text, std::vector<float>* values) {
  values->clear();
  std::string t = text.substr(0, 132);
  size_t i = 0;
  // At most 10 leading blanks are skipped; with more, the word loop meets a blank at once and the
  // entries count as empty.
  for (int skipped = 0; skipped < 10 && i < t.size() && t[i] == ' '; ++skipped) ++i;
  std::vector<std::string> words;
  while (i < t.size() && t[i] != ' ') {
    size_t end = t.find(' ', i);
    if (end == std::string::npos) end = t.size();
    words.push_back(t.substr(i, end - i));
    i = end;
    if (i < t.size()) ++i;  // the single separating blank; a second one ends the entries
  }
  if (words.empty()) {
    values->push_back(0.0f);
    return true;
  }
  for (const auto& word : words) {
    // Words beyond the tenth are collected but neither checked nor stored.
    if (values->size() == 10) break;
    // Each entry stands in a field of 10 characters.
    if (word.size() > 10) return false;
    double v = 0;
    if (!numbers::ParseNumber(word, &v)) return false;
    float f = static_cast<float>(v);
    // A value that becomes non-finite as a float is refused, and values may then hold the entries
    // read so far.
    if (!std::isfinite(f)) return false;
    values->push_back(f);
  }
  return true;
}

std::string FormatListingLine(const deck::Card& card, size_t lineNumber,
                              const std::string& keywordAnswer, size_t shownValues) {
  char head[16];
  std::snprintf(head, sizeof head, "#%-4d", static_cast<int>(lineNumber));
  std::string line = std::string(head) + deck::PadRight(keywordAnswer, 6) + " " +
                     deck::PadRight(card.label, 4) + " ";
  for (size_t k = 1; k <= shownValues; ++k) {
    size_t field = k + 1;
    // A units card (type 15) shows its unit name, not a number, in its third field when it has
    // one.
    if (card.TypeCode() == 15 && field == 3 && card.hasUnitName) {
      line += deck::PadRight(card.unitName, 4) + "  ";
    } else {
      line += deck::FormatReal(card.Field(field)) + " ";
    }
  }
  return line;
}

}  // namespace keyed
