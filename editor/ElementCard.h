// One element card of the deck split into the fields of its input dialog
// (sign, type code, vary digits, parameters, label) and composed again from
// them. Portable: the dialog reads and writes these fields, the rules live
// here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ElementCard {
  static constexpr size_t kMaxTokens = 20;   // code token and parameters
  static constexpr size_t kTokenLength = 20;

  int32_t typeCode = 0;   // absolute value; 0 for an empty or unreadable card
  int32_t sign = 1;       // -1 when the code was negative
  int32_t leadingBlanks = 0;
  std::string varyDigits;               // what follows the code's point
  std::vector<std::string> parameters;  // values in card order (token 1 on)
  std::string label;                    // without its quotes
  char labelQuote = '/';
  char unitQuote = '/';                 // of a units card's name

  // The card's fields: cut at its last ';', blank-separated tokens.
  static ElementCard Split(const std::string& line);

  // The card again from the fields: the sign text "-" negates the code;
  // parameters 1 to count that are not empty, a units card's name in its
  // quote; the label in its quote; ";".
  std::string Compose(const std::string& signText, size_t parameterCount) const;

  // Parameter i from 1, empty beyond the card's values.
  const std::string& Parameter(size_t i) const;
};
