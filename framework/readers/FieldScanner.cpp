/*
 * Walks a scanf-style format and the text together with one shared position, stopping at the first
 * conversion or literal that fails. The position only moves forward, and blanks are skipped both
 * for blanks in the format and before each conversion. Numbers are measured and valued by
 * NumberScanner, then range-checked here. SplitWords and FirstWord share the same blank set.
 */
#include "FieldScanner.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "NumberScanner.h"

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Advances pos in place, past the end of the text if need be.
void SkipBlanks(const std::string& text, size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

// Gives the length of an optional sign plus its digits, or 0 without a digit. For example, "-"
// gives 0 and "+12x" gives 3.
size_t ScanInteger(const std::string& text, size_t pos) {
  size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > digits ? i - pos : 0;
}
}  // namespace

int ScanFields(const std::string& text, const char* format, std::vector<ScannedField>* fields,
               bool wholeWords) {
  if (fields) fields->clear();
  size_t pos = 0;
  int count = 0;
  for (const char* f = format; *f; ++f) {
    if (IsBlank(*f)) {
      SkipBlanks(text, pos);
      continue;
    }
    // A literal, or %% read as a single %, must equal the next character of the text. A mismatch
    // or the end of the text stops the scan with the count so far.
    if (*f != '%' || f[1] == '%') {
      if (*f == '%') ++f;
      if (pos >= text.size() || text[pos] != *f) return count;
      ++pos;
      continue;
    }
    char conversion = *++f;
    // %ld reads what %d does: a long of the formats is a 32-bit value.
    if (conversion == 'l' && f[1] == 'd') conversion = *++f;
    // A format that ends right after % stops the scan.
    if (conversion == '\0') return count;
    SkipBlanks(text, pos);
    if (pos >= text.size()) return count;
    ScannedField field;
    size_t length = 0;
    if (conversion == 's') {
      while (pos + length < text.size() && !IsBlank(text[pos + length])) ++length;
    } else if (conversion == 'd' || conversion == 'f') {
      length = conversion == 'd' ? ScanInteger(text, pos) : numbers::ScanNumber(text.data(), text.size(), pos);
      if (length == 0) return count;
      // With wholeWords, "12abc" is refused rather than read as 12.
      if (wholeWords && pos + length < text.size() && !IsBlank(text[pos + length])) return count;
      field.value = numbers::NumberValue(text.data() + pos, length);
      // The negated comparisons also refuse a NaN value.
      if (conversion == 'd' && !(field.value >= INT32_MIN && field.value <= INT32_MAX)) return count;
      if (conversion == 'f' && !(std::fabs(field.value) <= FLT_MAX)) return count;
    } else {
      return count;  // the readers' formats use no other conversion
    }
    field.start = pos;
    field.text = text.substr(pos, length);
    pos += length;
    // fields may be null, and the conversions are then only counted.
    if (fields) fields->push_back(field);
    ++count;
  }
  return count;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (true) {
    SkipBlanks(text, pos);
    if (pos >= text.size()) break;
    size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    words.push_back(text.substr(start, pos - start));
  }
  return words;
}

// All-blank or empty text gives the empty text, because start and pos both end at the text's end.
std::string FirstWord(const std::string& text) {
  size_t pos = 0;
  SkipBlanks(text, pos);
  size_t start = pos;
  while (pos < text.size() && !IsBlank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}
