// The deck as the engine sees it: sections of cards, each card with its type
// code, vary codes, values and label, and the line it stands on.
#pragma once
#include <string>
#include <vector>

namespace kalv {

struct DeckCard {
  int type = 0;             // type code without its sign
  bool switchedOff = false; // a minus sign stood before the type code
  std::string typeField;    // the type field as written ("5.01", "-10.")
  std::vector<int> vary;    // one vary code per value (0 when not given)
  std::vector<double> values;
  std::string label;        // without delimiters; empty when none
  std::string unitName;     // units card only: the name in the label position
  int line = 0;             // 1-based line of the type field

  double Value(size_t i) const { return i < values.size() ? values[i] : 0.0; }
  int Vary(size_t i) const { return i < vary.size() ? vary[i] : 0; }
};

struct DeckSection {
  std::string title;        // text between the title delimiters
  bool hasTitle = false;
  int indicator = 0;        // 0 basic sequence, -1 active, -9 deactivated fit sequence
  int firstLine = 0;
  std::vector<DeckCard> cards;
};

struct Deck {
  std::vector<std::string> lines;      // the file's lines as read
  std::vector<DeckSection> sections;   // [0] the basic sequence, then the fit sequences
};

struct DeckError {
  int line = 0;             // 1-based, 0 when the error has no line
  std::string message;
};

// A fault of one card. The run's message puts the line in front, so the card
// is named by its type and label only.
inline bool FailAtCard(DeckError& error, const DeckCard& c, const std::string& what) {
  error.line = c.line;
  error.message = "the type-" + std::to_string(c.type) + " card" +
                  (c.label.empty() ? std::string() : " /" + c.label + "/") + ": " + what;
  return false;
}

}  // namespace kalv
