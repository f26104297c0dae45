// The number-to-text functions with which the deck editor rebuilds a card:
// fields separated by single blanks, each number trimmed of trailing zeros,
// then the label between slashes and the semicolon.
#pragma once
#include <cstdint>
#include <string>

// The line becomes the type code in "%-6.3f", trimmed.
void StartDeckLine(std::string& line, float value);
// One blank and the value in "%-10.5f", trimmed.
void AppendDeckValue(std::string& line, float value);
// One blank and the value in format (a format of the string table with one
// floating conversion), trimmed (DeckValueText).
void AppendDeckValueFormat(std::string& line, const char* format, float value);
// The value in format, trimmed, where that text reads back as the very
// float (the engine reads its cards into floats); else the fewest
// significant digits that do (up to nine: the float the run computed,
// 0.2459831 where five decimals keep 0.24598), in the fixed form from
// 0.001 to below 1e8, else an exponent form ('1.234567E-04'). No value
// other than 0 is ever written as 0.
std::string DeckValueText(const char* format, float value);
// The value in format, trimmed, without a wider form: the text a value the
// change leaves alone is rebuilt in when it reads back as that value.
std::string FixedDeckValueText(const char* format, float value);
// " /label/ ;", or " ;" for the empty label.
void EndDeckLine(std::string& line, const std::string& label);
// The same with the label as the card held it, delimiters and all ("'Q1'",
// "/M B/"); an empty one ends the card without a label.
void EndDeckLineWithWord(std::string& line, const std::string& word);

// Trailing blanks and zeros go, a whole number keeps its point ('5.', '0.'),
// and the text is cut to 8 characters (9 with a leading '-'). The cut never
// reaches the digits before the point: a large value keeps them all, so the
// text always reads back as the value to the kept decimals.
void TrimNumberText(std::string& text);

// The smaller of two integers (a when a < b, else b).
inline int32_t MinInt(int32_t a, int32_t b) { return a < b ? a : b; }
