// The engine's own reading of FOR001.DAT: free-format cards closed by ';'
// (a card may run over several lines, several cards may share one), comments
// in parentheses or angle brackets, labels between '/', '"' or '\'', sections
// closed by SENTINEL lines.
#pragma once
#include <string>
#include <vector>

#include "DeckSource.h"

namespace kalv {

class EngineDeckReader : public DeckSource {
 public:
  Result Read(const std::string& path, Deck& deck, DeckError& error) override;

  // The same on lines already in memory (tests, and Read itself).
  static bool Parse(const std::vector<std::string>& lines, Deck& deck, DeckError& error);

  // Largest number of values a card of the type may hold (-1: the type is
  // no element of an engine deck).
  static int MaxValues(int type);
};

}  // namespace kalv
