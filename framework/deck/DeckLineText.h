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
// The value in format, trimmed, keeping six significant digits of it: where
// the format's decimals keep fewer (0.245983 in five decimals, 0.000004),
// the fixed form with as many decimals as eight characters hold
// ('0.245983'), else an exponent form of six digits ('1.23457E-03'), so
// that a value carried over moves the beam by nothing a run shows, and no
// value other than 0 is ever written as 0.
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
