// The deck's character classes: the ordered character set whose first 36
// entries are the vary-code characters, the delimiters of labels, titles and
// unit names, and the choice of a delimiter that a text does not contain.
#pragma once
#include <cstdint>
#include <string>

namespace deck {

// "0"-"9", "A"-"Z", then the 20 signs + & - blank . ; , * ! ? / ' # $ = " ( < ) >
extern const char kCharacterSet[];

// Value of a vary character ('0'-'9' = 0-9, 'A'-'Z' = 10-35), -1 for others.
int VaryCodeValue(char c);

// Character of a vary code 0-35 ('?' outside that range).
char VaryCodeChar(int32_t code);

// Vary code as written: its character, with "-" in front when negative.
std::string VaryCodeText(int32_t code);

// The characters that open and close a label, title or unit name, in the
// order a writer tries them: / ' " # $ = (the engine reads labels between
// the first three only, so they come first).
extern const char kDelimiters[];
bool IsDelimiter(char c);

// The first delimiter that does not occur in the text ('/' when all do).
char ChooseDelimiter(const std::string& text);

// False when the text holds all six delimiters: no delimiter can enclose it.
bool CanBeDelimited(const std::string& text);

// A typed label that every reader takes back: no delimiter, ';', '(' or
// control character.
bool IsWritableLabel(const std::string& label);

// True when the text holds a control character (a tab too, unless allowed):
// typed into the deck, Ctrl-Z would end its text there.
bool HoldsControlCharacter(const std::string& text, bool tabAllowed = false);

// The text between delimiters, written so that the deck reads it back the same.
std::string Delimited(const std::string& text);

// The text with trailing blanks cut.
std::string TrimRight(const std::string& text);

// The text blank-padded (or cut) to width characters.
std::string PadRight(const std::string& text, size_t width);

}  // namespace deck
