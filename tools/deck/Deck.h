// The deck in memory: cards of the basic sequence with their comments, the
// title and indicator, and the lines after the first SENTINEL. The one model
// of FOR001.DAT that the readers and writers of this folder work on.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace deck {

struct Card {
  // Field 1 is the signed type code, fields 2.. the values; size() is the
  // card's field count.
  std::vector<float> values;
  // One vary code per field: vary[p - 1] belongs to field p. vary[0] is 0
  // except for code 53, whose one vary digit stands there.
  std::vector<int32_t> vary;
  // Four characters, blank-padded; all blanks when the card has no label.
  std::string label = "    ";
  // Units cards (15.): the unit name read in the third field's place. The
  // third entry of values is then only a placeholder.
  std::string unitName;
  bool hasUnitName = false;
  // Where the card's first field stood: 0-based line of the source, 1-based column.
  size_t line = 0;
  size_t column = 0;

  int32_t TypeCode() const {
    return values.empty() ? 0 : static_cast<int32_t>(std::fabs(values[0]));
  }
  bool Negative() const { return !values.empty() && std::signbit(values[0]); }
  size_t FieldCount() const { return values.size(); }
  // Field n (1-based), 0 when the card has fewer.
  float Field(size_t n) const { return n >= 1 && n <= values.size() ? values[n - 1] : 0.0f; }
  int32_t Vary(size_t n) const { return n >= 1 && n <= vary.size() ? vary[n - 1] : 0; }
  bool HasLabel() const { return label.find_first_not_of(' ') != std::string::npos; }
};

struct Element {
  Card card;
  // Comment texts (without their brackets) that follow the card.
  std::vector<std::string> comments;
};

struct Deck {
  std::string title;                 // at most 132 characters
  int32_t rayCount = 0;              // the indicator: 0 for a Kalvion deck
  std::vector<Element> elements;     // the basic sequence
  // Comments read while no card was stored yet; they move to the first card
  // once it is stored, so only a deck without cards keeps any here.
  std::vector<std::string> leadingComments;
  // Every line after the first SENTINEL line, whole.
  std::vector<std::string> trailingLines;
  // Set when the basic sequence holds a '16. 14.' card.
  bool slitFlag = false;
  // Set when the reader stopped storing cards (illegal card, bad units card,
  // table overflow): flushedTail then holds the source from the first card
  // that was not stored to the end of the file, verbatim, and a writer puts
  // it in place of the SENTINEL line and the trailing lines.
  bool flushed = false;
  std::vector<std::string> flushedTail;

  bool IsZembra() const { return rayCount != 0; }
};

}  // namespace deck
