// Column tests on fixed-width deck lines. Columns are numbered from 1; a
// column past the end of the text reads as a blank.
#pragma once
#include <string>

namespace seqed {

// Column `column` of the line (a blank past its end).
char ColumnOf(const std::string& line, int column);

// True when `text` starts in one of the columns first..last.
bool HoldsStartingIn(const std::string& line, const std::string& text, int first, int last);

// The characters that may open a title: / ' # $ = and the double quote.
bool IsTitleDelimiter(char c);

// True when one of columns 1 to 10 holds a title delimiter.
bool HoldsTitleDelimiter(const std::string& line);

// Column of the line's first non-blank character when it lies in columns
// 1 to 10 and is a title delimiter; 0 otherwise.
int TitleColumn(const std::string& line);

std::string TrimRight(const std::string& text);

// The text blank-padded or cut to `width` characters.
std::string FitTo(const std::string& text, size_t width);

// The text blank-padded to at least `width` characters, never cut.
std::string PadTo(const std::string& text, size_t width);

}  // namespace seqed
