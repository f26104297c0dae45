// One element card of the deck split into the fields of its input dialog
// (sign, type code, vary digits, parameters, label) and composed again from
// them. Portable: the dialog reads and writes these fields, the rules live
// here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What an element dialog shows of a card, or holds when it is closed.
struct ElementFields {
  std::string sign;                 // "-" negates the code
  std::string vary;
  std::vector<std::string> values;  // the dialog's value fields, field i at i - 1
  std::string label;
  bool operator==(const ElementFields& o) const {
    return sign == o.sign && vary == o.vary && values == o.values && label == o.label;
  }
  bool operator!=(const ElementFields& o) const { return !(*this == o); }
};

struct ElementCard {
  int32_t typeCode = 0;   // absolute value; 0 for an empty or unreadable card
  int32_t sign = 1;       // -1 when the code was negative
  int32_t leadingBlanks = 0;
  std::string varyDigits;               // what follows the code's point
  std::vector<std::string> parameters;  // values in card order (token 1 on); a unit name without quotes
  std::string label;                    // without its quotes
  char labelQuote = '/';
  char unitQuote = '/';                 // of a units card's name

  // The card's fields: cut at its last ';', blank-separated tokens. Every
  // token is kept whole, however many and however long.
  static ElementCard Split(const std::string& line);

  // The fields a dialog with that many value fields shows.
  ElementFields Fields(size_t valueFields) const;

  // The card again from what the dialog showed and what it holds at OK.
  // Nothing changed: the line exactly as it was. Otherwise a field the user
  // left alone keeps its token as it stood, a value the dialog has no field
  // for stays in its place, a cleared field drops its value, an edited
  // units name goes in the name's quote and an edited label in the label's.
  std::string Compose(const ElementFields& shown, const ElementFields& edited) const;

  // Why the fields as edited make no card the readers take back, empty
  // when they do. Only what the user changed is judged (a field left alone
  // keeps its token): vary digits are 0 to 9 and A to Z, each may have a
  // '-' before it; a value is one DeckValueProblem takes (or empty: it is
  // dropped); a label
  // or unit name holds no delimiter, ';', '(' or control character, and a
  // units card keeps its unit name. *field is the field at fault:
  // kVaryField, kLabelField, or the value field's number from 1.
  static constexpr int32_t kVaryField = 0;
  static constexpr int32_t kLabelField = -1;
  std::string Problem(const ElementFields& shown, const ElementFields& edited, int32_t* field) const;

  // Parameter i from 1, empty beyond the card's values.
  const std::string& Parameter(size_t i) const;

private:
  std::string line;                 // as given
  std::string codeToken;            // token 0 as it stood
  std::vector<std::string> tokens;  // the value tokens as they stood
  std::string labelToken;           // as it stood, empty without a label
  bool closed = false;              // the line holds a ';'
  std::string afterCard;            // what followed the last ';'
};
