// The cards of the deck's lines as the engine and the keyword editor read
// them: several cards on a line, one card over several lines, comments
// between values, labels holding blanks. Each field keeps where it stands,
// so that a change can put a new value in its place and leave the rest of
// the card as the user wrote it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A field of a card: its line (index in the deck's lines) and its columns
// [start, end) there.
struct DeckField {
  int32_t line = -1;
  size_t start = 0;
  size_t end = 0;
  std::string text;
};

struct DeckCard {
  int32_t section = 0;  // 0 the basic sequence, 1... the fit sequences
  DeckField typeField;
  // The whole-number part of the type code, its sign kept ('-10.' is -10);
  // 0 for a first word that is no type field.
  int32_t type = 0;
  std::vector<DeckField> values;
  std::vector<float> numbers;     // the value of each field of values
  std::vector<DeckField> labels;  // label words, delimiters and all
  DeckField end;                  // the closing ';'
  bool closed = false;
  // False when the card holds what the engine would refuse: a first word
  // that is no type field, a word that is no number, a value behind the
  // label, a second label, a label that nothing closes, more values than
  // its type holds, or no ';' before its sequence ends. Such a card is
  // never changed.
  bool readable = true;
  bool commentInside = false;  // a comment between the type field and the ';'
  int32_t firstLine = 0;
  int32_t lastLine = 0;

  size_t ValueCount() const { return values.size(); }
  bool HasValue(size_t index) const { return index < values.size(); }
  // The label word as the card holds it ("/Q T1/", "'Q1'"), empty without
  // one; a units card's first label word is its unit name, not its label.
  std::string LabelWord() const;
  // The name between its delimiters ("Q T1"), trailing blanks cut, as the
  // engine writes it into its records.
  std::string Label() const;
};

// The cards of the whole deck: the basic sequence (section 0) from the
// line after the indicator to its SENTINEL line, and each fit sequence
// after its optional title and its indicator. The title, the indicator
// lines and whatever follows the closing SENTINEL hold no cards. *zembra
// (when given) tells whether the indicator marks a Zembra deck.
std::vector<DeckCard> ScanDeckCards(const std::vector<std::string>& lines, bool* zembra = nullptr);

// The basic sequence's cards in the order the engine runs them: each repeat
// block ('9. N ;' ... '9. 0. ;', nested too) N times, the repeat cards
// themselves left out (they make no element). A block that no '9. 0.'
// closes, or a count that is no whole number, is taken once (the engine
// refuses such a deck, so no run belongs to it); the expansion stops at
// the engine's 200000 elements.
std::vector<size_t> ExpandedBasicLine(const std::vector<DeckCard>& cards);

// The index of the SENTINEL line that closes the basic sequence, -1 when
// the deck has none.
int32_t BasicSentinelLine(const std::vector<std::string>& lines);

// The cards of lines first to last (inclusive) read as card text of one
// section; first must be a line that no card runs into.
std::vector<DeckCard> ScanCardLines(const std::vector<std::string>& lines, int32_t first, int32_t last,
                                    int32_t section);

// The card's text from its type field to its ';' (to its last field when it
// has none), each line's piece trimmed, the pieces joined by one blank.
std::string CardText(const std::vector<std::string>& lines, const DeckCard& card);

// A label word's name, trailing blanks cut (a name the record files keep).
std::string TrimmedLabel(const std::string& name);
