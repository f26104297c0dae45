// The canonical written form of a deck: the form in which the keyword
// editor writes a whole deck from its tables.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Deck.h"

namespace deck {

// Fields a stored card is written with: its own count, except that a 6. or
// 16. card whose fourth field is 0 (and no field behind it a value) gets 3
// and a 13. card of code 0 gets 1.
size_t WrittenFieldCount(const Card& card);

// The lines of one card with the given number of fields: type code, ".",
// the type's vary digits, the values in value form, the label, ";". A line
// below 100 characters stays one line; a 30-field card of 100 or more goes
// into seven pieces (9, 6, 5, 4, 3, 2 words, then the last value, label and
// ";"); any other card longer than 132 characters is broken between words,
// each further line beginning with one blank.
std::vector<std::string> WriteElementLine(const Card& card, size_t fieldCount);

// A comment on its own line: "(" + text + ")", or "<" + text + ">" when the
// text holds ")".
std::string CommentLine(const std::string& text);

// The whole deck, line by line (without line ends).
std::vector<std::string> WriteDeckLines(const Deck& deck);

}  // namespace deck
