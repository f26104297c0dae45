// Reads fields with a scanf-style format of %s, %d (or %ld) and %f conversions (the
// readers' formats come from the string table), with the one number grammar
// of the tree on both builds: no inf, nan or hex, and a value that does not
// fit its type (an int32_t for %d, a float for %f) is not converted.
#pragma once
#include <string>
#include <vector>

struct ScannedField {
  std::string text;    // the characters the conversion took
  size_t start = 0;    // where they begin in the text
  double value = 0.0;  // %d and %f only
};

// As scanf: a blank in the format skips any white space, a conversion skips
// white space before it, %s takes a run of non-blank characters, %d and %f
// the longest number prefix, other characters must match. Returns the number
// of conversions made before the first one that failed. With wholeWords, a
// number must end at white space or at the end of the text.
int ScanFields(const std::string& text, const char* format, std::vector<ScannedField>* fields,
               bool wholeWords = false);

// The blank-separated words of text (blanks, tabs, line ends).
std::vector<std::string> SplitWords(const std::string& text);

// The first word of text, or the empty text.
std::string FirstWord(const std::string& text);
